// The header record: its checks, the frame in reference-device pixels, the scale and offsets
// that fit it into the target box, and the initial state every other record starts from (the
// first device context, the object table with its stock objects, the opening save-state
// groups with the initial graphics state, and the first clip state).
#include <cmath>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "PDF/Content/ElementWriter.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";

// The header's fixed part: everything up to the reference device's size in millimetres.
constexpr std::uint32_t kHeaderSize = 88;

EMF_GdiObject StockPen(double gray, double width) {
    EMF_GdiObject pen(EMF_GdiObject::e_Pen);
    pen.m_penColor = ColorComponents(gray, gray, gray, 0);
    pen.m_lineWidth = width;
    pen.m_lineCap = 1;
    pen.m_lineJoin = 1;
    return pen;
}

EMF_GdiObject StockBrush(double gray) {
    EMF_GdiObject brush(EMF_GdiObject::e_SolidBrush);
    brush.m_brushColor = ColorComponents(gray, gray, gray, 0);
    return brush;
}

bool IsUsableSize(double size) {
    return size != 0 && std::isfinite(size);
}

}  // namespace

bool EMF_ConvertBase::Process_EMR_HEADER(const EmfRecord& record) {
    if (!record.Has(0, kHeaderSize)) {
        throw SDF::ParseException("emr->emr.nSize >= sizeof(ENHMETAHEADER)", 2004, kFile,
                                  "Process_EMR_HEADER", "Malformed emf header");
    }
    const Rect bounds(record.I32(8), record.I32(12), record.I32(16), record.I32(20));
    const Rect frame(record.I32(24), record.I32(28), record.I32(32), record.I32(36));
    m_signature = record.U32(40);
    m_version = record.U32(44);
    m_bytes = record.U32(48);
    m_records = record.I32(52);
    const std::int16_t handles = record.I16(56);
    m_palEntries = record.U32(68);
    m_deviceSize = {static_cast<double>(record.I32(72)), static_cast<double>(record.I32(76))};
    m_deviceMillimeters = {static_cast<double>(record.I32(80)),
                           static_cast<double>(record.I32(84))};
    m_pixelFormatSize = record.U32(88);
    m_openGL = record.U32(96);

    if (m_signature != 0x464D4520) {
        throw SDF::ParseException("m_signature == 0x464D4520", 2031, kFile, "Process_EMR_HEADER",
                                  "EMR_HEADER Signature field is not 0x464D4520 (' FME')");
    }
    if (m_version != 0x00010000) {
        throw SDF::ParseException("m_version == 0x00010000", 2036, kFile, "Process_EMR_HEADER",
                                  "EMR_HEADER Version field is not 0x00010000");
    }
    if (m_records < 0 || handles < 0) {
        throw SDF::ParseException("emr->nRecords >= 0 && emr->nHandles >= 0", 2041, kFile,
                                  "Process_EMR_HEADER", "Malformed emf header");
    }
    m_handles = handles;

    const EmfPair& px = m_deviceSize;
    const EmfPair& mm = m_deviceMillimeters;
    if (mm.x != 0 && mm.y != 0) {
        m_frameRect = Rect(frame.m_x1 * px.x / mm.x / 100, frame.m_y1 * px.y / mm.y / 100,
                           frame.m_x2 * px.x / mm.x / 100, frame.m_y2 * px.y / mm.y / 100);
    } else {
        m_frameRect = bounds;
    }
    m_target = m_options.m_target_box;
    const double w = m_frameRect.Width();
    const double h = m_frameRect.Height();
    // Without a frame, a reference device or a target there is no mapping: the picture
    // ends here and its form stays empty.
    if (!IsUsableSize(w) || !IsUsableSize(h) || !IsUsableSize(m_target.Width()) ||
        !IsUsableSize(m_target.Height()) || px.x == 0 || px.y == 0) {
        return false;
    }
    m_scaleX = 1 / w;
    m_scaleY = 1 / h;
    if (m_target.m_x2 > 1.01 && m_target.m_y2 > 1.01) {
        ComputeFitScale();
    }
    m_offsetX = (m_target.Width() - w * m_scaleX) * 0.5;
    m_offsetY = (m_target.Height() - h * m_scaleY) * 0.5;
    SetUpInitialState();
    return true;
}

void EMF_ConvertBase::ComputeFitScale() {
    const double w = m_frameRect.Width();
    const double h = m_frameRect.Height();
    const double wt = m_target.Width();
    const double ht = m_target.Height();
    if (!m_options.m_keep_aspect_ratio) {
        // The frame fills the box in each direction.
        m_scaleX = wt / w;
        m_scaleY = ht / h;
    } else if (m_options.m_resolution != 0) {
        m_scaleX = m_scaleY = 72.0 / m_options.m_resolution;
    } else {
        m_scaleX = m_scaleY = w / wt > h / ht ? wt / w : ht / h;
    }
}

void EMF_ConvertBase::SetUpInitialState() {
    m_dcStack.emplace_back();
    m_dc = &m_dcStack.back();

    m_objects.resize(m_objects.size() + static_cast<std::size_t>(m_handles),
                     EMF_GdiObject::MakeEmpty());
    const auto append = [this](const EMF_GdiObject& entry) {
        m_objects.push_back(entry);
        return static_cast<std::uint32_t>(m_objects.size() - 1);
    };
    const double hairline = m_options.m_hairline_pen_width;
    m_blackPen = append(StockPen(0, hairline));
    m_whitePen = append(StockPen(1, hairline));
    m_whiteBrush = append(StockBrush(1));
    m_lightGrayBrush = append(StockBrush(0.75));
    m_grayBrush = append(StockBrush(0.5));
    m_darkGrayBrush = append(StockBrush(0.25));
    m_blackBrush = append(StockBrush(0));
    // The default font: 14 units high, bold, variable pitch of the Swiss family.
    FontSupport::LogFont logfont{};
    logfont.height = 14;
    logfont.weight = 700;
    logfont.pitch_and_family = 0x22;
    EMF_GdiObject font(EMF_GdiObject::e_Font);
    m_fontManager->LoadGdiLogfont(&logfont, &m_doc, font);
    m_defaultFont = append(font);

    // Two save-state groups open the content; the end record closes both.
    ElementBuilder& builder = BeginGroup();
    WriteSave();
    m_DebugGroupDepth = 1;
    m_dc->m_groupDepthAtSave = 1;
    ElementBuilderImpl& element = builder.GetImpl();
    GState& state = *element.GetGState();
    state.SetBlendMode(1);
    state.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
    state.SetFillColor(ColorComponents(0, 0, 0, 0));
    state.SetFillOpacity(1.0);
    m_writer.WriteBuilderGState(element);

    RecomputeTransform();

    const double wt = m_target.Width();
    const double ht = m_target.Height();
    m_clipStates.emplace_back();
    EMF_ClipState& clip = m_clipStates.back();
    clip.m_metaPolygon.m_contours.push_back({
        {std::trunc(m_offsetX), std::trunc(ht + m_offsetY)},
        {std::trunc(wt + m_offsetX), std::trunc(ht + m_offsetY)},
        {std::trunc(wt + m_offsetX), std::trunc(m_offsetY)},
        {std::trunc(m_offsetX), std::trunc(m_offsetY)},
    });
    m_dc->m_clipState = &clip;
    m_dc->m_currentPos = TransformPoint(0, 0);
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
