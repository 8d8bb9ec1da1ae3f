#include "Common/Task.h"

#include <chrono>
#include <thread>
#include <utility>

namespace qel {

void CancelTask(iTask& task) {
    task.m_flags.fetch_or(iTask::e_cancel_requested);
    task.m_cancel_mark.store(1);
    task.OnCancel();
}

void RunTaskLoop(iTask& task) {
    for (;;) {
        if (task.m_flags.load() & iTask::e_cancel_requested) {
            task.m_flags.fetch_or(iTask::e_finished);
            return;
        }
        task.m_flags.fetch_and(~static_cast<std::uint32_t>(iTask::e_not_started));
        task.m_flags.fetch_or(iTask::e_running);
        bool again = false;
        try {
            again = task.Run();
        } catch (...) {
            // A failing task just ends; nobody is there to hear of it.
        }
        task.m_flags.fetch_and(~static_cast<std::uint32_t>(iTask::e_running));
        if (!again) {
            task.m_flags.fetch_or(iTask::e_finished);
            task.OnFinished();
            return;
        }
    }
}

void WrappedTask::Run() {
    NameCurrentThread(name.empty() ? "Solo iTask" : name.c_str());
    try {
        RunTaskLoop(*task);
    } catch (...) {
        // Nothing may leave the thread body, not even from OnFinished.
    }
}

void NameCurrentThread(const char*) {}

void StartTaskThread(std::shared_ptr<iTask> task, const char* name) {
    WrappedTask wrapped{name ? name : "", std::move(task)};
    std::thread([wrapped = std::move(wrapped)]() mutable { wrapped.Run(); }).detach();
}

void StartTaskThread(std::shared_ptr<iTask> task) {
    StartTaskThread(std::move(task), nullptr);
}

void SleepMilliseconds(std::int32_t milliseconds) {
    if (milliseconds > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
}

}  // namespace qel
