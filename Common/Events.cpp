#include "Common/Events.h"

#include <algorithm>
#include <exception>

namespace qel {

namespace {

// Appends partner to list unless it is there (the last entry, the most likely one, is looked at
// first). True when it was appended.
template <class T>
bool AppendOnce(FlexVector<T*>& list, std::mutex& mutex, T* partner) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::uint32_t count = list.GetCount();
    if ((count != 0 && list[count - 1] == partner) ||
        std::find(list.begin(), list.end(), partner) != list.end()) {
        return false;
    }
    list.PushBack(partner);
    return true;
}

// Removes partner from list, keeping the order of the others. True when it was there.
template <class T>
bool RemoveIfPresent(FlexVector<T*>& list, std::mutex& mutex, T* partner) {
    std::lock_guard<std::mutex> lock(mutex);
    T** found = std::find(list.begin(), list.end(), partner);
    if (found == list.end()) {
        return false;
    }
    std::copy(found + 1, list.end(), found);
    list.Resize(list.GetCount() - 1);
    return true;
}

// Takes the last partner off list, or gives null when it is empty.
template <class T>
T* TakeLast(FlexVector<T*>& list, std::mutex& mutex) {
    std::lock_guard<std::mutex> lock(mutex);
    const std::uint32_t count = list.GetCount();
    if (count == 0) {
        return nullptr;
    }
    T* last = list[count - 1];
    list.Resize(count - 1);
    return last;
}

template <class T>
FlexVector<T*> CopyOf(const FlexVector<T*>& list, std::mutex& mutex) {
    std::lock_guard<std::mutex> lock(mutex);
    return list;
}

}  // namespace

// Each end changes its own list under its own mutex and calls the other end after releasing it;
// the other end's call back finds the pair already linked (or unlinked) and stops. A link is made
// whole or not at all: when the other end's list cannot grow, this end takes its entry back
// before the error passes, so no end is left pointing to a partner that does not know it.

void iEventSource::AddHandler(iEventHandler& handler) {
    if (!AppendOnce(m_handlers, m_mutex, &handler)) {
        return;
    }
    try {
        handler.AddSource(*this);
    } catch (...) {
        RemoveIfPresent(m_handlers, m_mutex, &handler);
        throw;
    }
}

void iEventSource::RemoveHandler(iEventHandler& handler) {
    if (RemoveIfPresent(m_handlers, m_mutex, &handler)) {
        handler.RemoveSource(*this);
    }
}

FlexVector<iEventHandler*> iEventSource::GetHandlers() const {
    return CopyOf(m_handlers, m_mutex);
}

iEventSource::~iEventSource() {
    while (iEventHandler* handler = TakeLast(m_handlers, m_mutex)) {
        try {
            handler->RemoveSource(*this);
        } catch (const std::exception&) {
            // The partner is unlinked as far as it can be; go on with the others.
        }
    }
}

void iEventHandler::AddSource(iEventSource& source) {
    if (!AppendOnce(m_sources, m_mutex, &source)) {
        return;
    }
    try {
        source.AddHandler(*this);
    } catch (...) {
        RemoveIfPresent(m_sources, m_mutex, &source);
        throw;
    }
}

void iEventHandler::RemoveSource(iEventSource& source) {
    if (RemoveIfPresent(m_sources, m_mutex, &source)) {
        source.RemoveHandler(*this);
    }
}

FlexVector<iEventSource*> iEventHandler::GetSources() const {
    return CopyOf(m_sources, m_mutex);
}

iEventHandler::~iEventHandler() {
    while (iEventSource* source = TakeLast(m_sources, m_mutex)) {
        try {
            source->RemoveHandler(*this);
        } catch (const std::exception&) {
            // The partner is unlinked as far as it can be; go on with the others.
        }
    }
}

}  // namespace qel
