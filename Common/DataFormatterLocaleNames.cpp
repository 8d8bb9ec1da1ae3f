// The month and weekday names of every language number.
#include <iterator>

#include "Common/Private/DataFormatterLocales.h"

namespace qel {
namespace Common {

namespace {

// One language's names as four fixed arrays, which LoadLanguage copies list by list. A name is
// found by its position alone, so a table has to keep the order of the others. Each list also has
// to be written out in full: C++ accepts a brace list that is too short and sets the rest to null
// pointers, so a dropped name still compiles and Fill would hand a null to PushBack. One name too
// many does not compile.
struct NameTable {
    // January comes first, so month number m sits at index m - 1: October, month 10, is entry 9.
    // The spelling and the letter case are kept per language, as in "Januar" for German and
    // "januar" for Danish, and Fill passes them on unchanged. The Polish names are in the
    // genitive, "stycznia", the form that goes with a day number.
    const char* m_months[12];
    // Runs parallel to the full names: the same index means the same month. The texts are not cut
    // from the full names by a rule, so they have to be listed. Some end in a point and some do
    // not, the lengths differ within one language ("juil." and "mai" in French), and a short name
    // can equal the full one, as in both Chinese tables.
    const char* m_months_short[12];
    // The week starts with Sunday at index 0 in each table, whatever day the region itself starts
    // with, so Wednesday is index 3 and Saturday index 6. A table that began with Monday would
    // compile and shift each weekday by one.
    const char* m_days[7];
    // Uses the same Sunday-first order as the full weekday names. The length runs from one letter,
    // as "V" in Hungarian, to several with a point, as "niedz." in Polish, so code that lays out
    // text cannot count on a fixed width. Outside ASCII a name also takes more bytes than it has
    // letters.
    const char* m_days_short[7];
};

// English.
const NameTable kEnglish = {
    {"January", "February", "March", "April", "May", "June", "July", "August", "September",
     "October", "November", "December"},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
    {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"},
};

// Chinese.
const NameTable kChinese = {
    {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
    {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
    {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"},
    {"周日", "周一", "周二", "周三", "周四", "周五", "周六"},
};

// Chinese, Taiwan.
const NameTable kChineseTaiwan = {
    {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
    {"1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"},
    {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"},
    {"週日", "週一", "週二", "週三", "週四", "週五", "週六"},
};

// Danish.
const NameTable kDanish = {
    {"januar", "februar", "marts", "april", "maj", "juni", "juli", "august", "september", "oktober",
     "november", "december"},
    {"jan.", "feb.", "mar.", "apr.", "maj.", "jun.", "jul.", "aug.", "sep.", "okt.", "nov.",
     "dec."},
    {"søndag", "mandag", "tirsdag", "onsdag", "torsdag", "fredag", "lørdag"},
    {"søn.", "man.", "tir", "ons.", "tor.", "fre.", "lør."},
};

// Dutch.
const NameTable kDutch = {
    {"januari", "februari", "maart", "april", "mei", "juni", "juli", "augustus", "september",
     "oktober", "november", "december"},
    {"ene", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"},
    {"zondag", "maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag"},
    {"zo", "ma", "di", "wo", "do", "vr", "za"},
};

// Finnish.
const NameTable kFinnish = {
    {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kesäkuu", "heinäkuu", "elokuu",
     "syyskuu", "lokakuu", "marraskuu", "joulukuu"},
    {"tammi", "helmi", "maalis", "huhti", "touko", "kesä", "heinä", "elo", "syys", "loka", "marras",
     "joulu"},
    {"sunnuntai", "maanantai", "tiistai", "keskiviikko", "torstai", "perjantai", "lauantai"},
    {"su", "ma", "ti", "ke", "to", "pe", "la"},
};

// French.
const NameTable kFrench = {
    {"janvier", "février", "mars", "avril", "mai", "juin", "juillet", "août", "septembre",
     "octobre", "novembre", "décembre"},
    {"janv.", "févr.", "mars", "avr.", "mai", "juin", "juil.", "août", "sept.", "oct.", "nov.",
     "déc."},
    {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"},
    {"dim.", "lun.", "mar.", "mer.", "jeu.", "ven.", "sam."},
};

// German.
const NameTable kGerman = {
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
    {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
};

// German, Switzerland.
const NameTable kGermanSwitzerland = {
    {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September", "Oktober",
     "November", "Dezember"},
    {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"},
    {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"},
    {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"},
};

// Hungarian.
const NameTable kHungarian = {
    {"január", "február", "március", "április", "május", "június", "július", "augusztus",
     "szeptember", "október", "november", "december"},
    {"jan", "febr", "márc", "ápr", "máj", "jún", "júl", "aug", "szept", "okt", "nov", "dec"},
    {"vasárnap", "hétfő", "kedd", "szerda", "csütörtök", "péntek", "szombat"},
    {"V", "H", "K", "Sze", "Cs", "P", "Szo"},
};

// Indonesian.
const NameTable kIndonesian = {
    {"Januari", "Februari", "Maret", "April", "Mei", "Juni", "Juli", "Agustus", "September",
     "Oktober", "November", "Desember"},
    {"Jan", "Peb", "Mrt", "Apr", "Mei", "Juni", "Juli", "Ag", "Sept", "Okt", "Nop", "Des"},
    {"Minggu", "Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu"},
    {"Min", "Sen", "Sel", "Rab", "Kam", "Jum", "Sab"},
};

// Italian.
const NameTable kItalian = {
    {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto", "settembre",
     "ottobre", "novembre", "dicembre"},
    {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"},
    {"domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"},
    {"dom", "lun", "mar", "mer", "gio", "ven", "sab"},
};

// Lithuanian.
const NameTable kLithuanian = {
    {"sausis", "vasaris", "kovas", "balandis", "gegužė", "birželis", "liepa", "rugpjūtis",
     "rugsėjis", "spalis", "lapkritis", "gruodis"},
    {"Sau.", "Vas.", "Kov.", "Bal.", "Geg.", "Bir.", "Lie.", "Rugp.", "Rugs.", "Spal.", "Lapkr.",
     "Gruo."},
    {"sekmadienis", "pirmadienis", "antradienis", "trečiadienis", "ketvirtadienis", "penktadienis",
     "šeštadienis"},
    {"St.", "Pt.", "At.", "Tt.", "Kt.", "Pt.", "Št."},
};

// Norwegian Bokmål.
const NameTable kNorwegianBokmal = {
    {"januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september", "oktober",
     "november", "desember"},
    {"jan.", "feb.", "mar.", "apr.", "mai.", "jun.", "jul.", "aug.", "sep.", "okt.", "nov.",
     "dec."},
    {"søndag", "mandag", "tirsdag", "onsdag", "torsdag", "fredag", "lørdag"},
    {"søn.", "man.", "tir", "ons.", "tor.", "fre.", "lør."},
};

// Norwegian Nynorsk.
const NameTable kNorwegianNynorsk = {
    {"januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september", "oktober",
     "november", "desember"},
    {"jan.", "feb.", "mar.", "apr.", "mai.", "jun.", "jul.", "aug.", "sep.", "okt.", "nov.",
     "dec."},
    {"sundåg", "måndag", "tysdag", "onsdag", "torsdag", "fredag", "laurdag"},
    {"su.", "må.", "ty.", "on.", "to.", "fr.", "la."},
};

// Polish.
const NameTable kPolish = {
    {"stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca", "lipca", "sierpnia", "września",
     "października", "listopada", "grudnia"},
    {"sty", "lut", "mar", "kwi", "maj", "cze", "lip", "sie", "wrz", "paź", "lis", "gru"},
    {"niedziela", "poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota"},
    {"niedz.", "pon.", "wt.", "śr.", "czw.", "pt.", "sob."},
};

// Portuguese.
const NameTable kPortuguese = {
    {"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho", "agosto", "setembro",
     "outubro", "novembro", "dezembro"},
    {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"},
    {"domingo", "segunda-feira", "terça-feira", "quarta-feira", "quinta-feira", "sexta-feira",
     "sábado"},
    {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"},
};

// Russian.
const NameTable kRussian = {
    {"Январь", "Февраль", "Марта", "Апрель", "Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь",
     "Ноябрь", "Декабрь"},
    {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"},
    {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"},
    {"вс", "пн", "вт", "ср", "чт", "пт", "сб"},
};

// Spanish.
const NameTable kSpanish = {
    {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto", "septiembre",
     "octubre", "noviembre", "diciembre"},
    {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sep", "oct", "nov", "dic"},
    {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"},
    {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"},
};

// Catalan.
const NameTable kCatalan = {
    {"gener", "febrer", "març", "abril", "maig", "juny", "juliol", "agost", "setembre", "octubre",
     "novembre", "desembre"},
    {"gen.", "feb.", "març", "abr.", "maig", "juny", "jul.", "ag.", "set.", "oct.", "nov.", "des."},
    {"diumenge", "dilluns", "dimarts", "dimecres", "dijous", "divendres", "dissabte"},
    {"dg.", "di.", "dt.", "dc.", "dj.", "dv.", "ds."},
};

// Swedish.
const NameTable kSwedish = {
    {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti", "september",
     "oktober", "november", "december"},
    {"jan", "febr", "mars", "april", "maj", "juni", "juli", "aug", "sept", "okt", "nov", "dec"},
    {"söndag", "måndag", "tisdag", "onsdag", "torsdag", "fredag", "lördag"},
    {"sön", "mån", "tis", "ons", "tor", "fre", "lör"},
};

// Thai.
const NameTable kThai = {
    {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน", "กรกฎาคม", "สิงหาคม", "กันยายน",
     "ตุลาคม", "พฤศจิกายน", "ธันวาคม"},
    {"ม.ค.", "ก.พ.", "มี.ค.", "เม.ย.", "พ.ค.", "มิ.ย.", "ก.ค.", "ส.ค.", "ก.ย.", "ต.ค.", "พ.ย.",
     "ธ.ค."},
    {"วันอาทิตย์", "วันจันทร์", "วันอังคาร", "วันพุธ", "วันพฤหัสบดี", "วันศุกร์", "วันเสาร์"},
    {"อา.", "จ.", "อ.", "พ.", "พฤ.", "ศ.", "ส."},
};

// Vietnamese.
const NameTable kVietnamese = {
    {"Tháng Một", "Tháng Hai", "Tháng Ba", "Tháng Tư", "Tháng Năm", "Tháng Sáu", "Tháng Bảy",
     "Tháng Tám", "Tháng Chín", "Tháng Mười", "Tháng Mười Một", "Tháng Mười Hai"},
    {"Tháng 1", "Tháng 2", "Tháng 3", "Tháng 4", "Tháng 5", "Tháng 6", "Tháng 7", "Tháng 8",
     "Tháng 9", "Tháng 10", "Tháng 11", "Tháng 12"},
    {"Chủ Nhật", "Thứ Hai", "Thứ Ba", "Thứ Tư", "Thứ Năm", "Thứ Sáu", "Thứ Bảy"},
    {"CN", "T2", "T3", "T4", "T5", "T6", "T7"},
};

// The lists of each language number, 0 to 35.
const NameTable* const kTables[] = {&kEnglish,
                                    &kEnglish,
                                    &kChinese,
                                    &kDanish,
                                    &kDutch,
                                    &kEnglish,
                                    &kFinnish,
                                    &kFrench,
                                    &kGerman,
                                    &kEnglish,
                                    &kEnglish,
                                    &kHungarian,
                                    &kIndonesian,
                                    &kItalian,
                                    &kEnglish,
                                    &kEnglish,
                                    &kLithuanian,
                                    &kNorwegianBokmal,
                                    &kNorwegianNynorsk,
                                    &kPolish,
                                    &kPortuguese,
                                    &kRussian,
                                    &kSpanish,
                                    &kCatalan,
                                    &kSwedish,
                                    &kEnglish,
                                    &kFrench,
                                    &kGermanSwitzerland,
                                    &kItalian,
                                    &kEnglish,
                                    &kThai,
                                    &kVietnamese,
                                    &kEnglish,
                                    &kEnglish,
                                    &kEnglish,
                                    &kChineseTaiwan};

// Replaces the content of one list with one array of names, in the array's order. N is deduced
// from the array passed by reference, 12 for months and 7 for weekdays, so one template serves the
// four lists and no separate length can disagree with the data.
template <std::size_t N>
void Fill(DataFormatter::TextList& list, const char* const (&names)[N]) {
    // Empties the list first, because the same object can be loaded again with another language.
    // Without this, a second load would append: the month list would grow to 24 entries, and
    // indexes 0 to 11 would still give the names of the language loaded before.
    list.Resize(0);
    for (const char* name : names) {
        // The pointers come from string literals, which live as long as the program, so the names
        // stay valid whatever the list keeps of them.
        list.PushBack(name);
    }
}

}  // namespace

// Selects the table by language number and refills the four lists from it, so after the call they
// belong to the same language and nothing of the one before is left. Number 27, for instance,
// loads the Swiss German table with "Mär" for March, where number 8 gives "Mrz". Several numbers
// may share a table: 7 and 26 both load the French one, and 9, 10, 14 and 15 load the English one.
void LocaleNames::LoadLanguage(std::uint32_t language) {
    // Ties the table list to the highest language number at compile time. If a number is added
    // without a table, or the other way round, the build stops here instead of the lookup below
    // reading past the end of the array. It checks the count only, not the order, so a new table
    // still has to go to the index equal to its number.
    static_assert(std::size(kTables) == kLastLanguage + 1, "one table per language number");
    // A number above the last one falls back to entry 0, the English table, instead of failing.
    // Since the type is unsigned, a negative number converted by a caller arrives as a very large
    // one and takes the same way. The bound is checked before the array is indexed.
    const NameTable& table = *kTables[language <= kLastLanguage ? language : 0];
    // The four calls have to pair each list with its own array. Swapping months with days would
    // not be caught by the compiler, because Fill accepts an array of any length.
    Fill(m_months, table.m_months);
    Fill(m_months_short, table.m_months_short);
    Fill(m_days, table.m_days);
    Fill(m_days_short, table.m_days_short);
}

}  // namespace Common
}  // namespace qel
