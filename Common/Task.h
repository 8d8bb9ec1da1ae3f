// Background work: a task runs on a detached thread of its own, and its owner follows it only
// through the task's state flags.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace qel {

// A unit of background work, owned through shared pointers: the starter keeps one and the worker
// thread another, so the last owner may be the worker.
class iTask {
public:
    // State bits. Every change is one atomic read-modify-write, because the owner's thread (on
    // cancelling) and the worker thread both write them.
    enum Flags : std::uint32_t {
        e_not_started = 1,
        e_running = 2,
        e_cancel_requested = 4,
        e_finished = 8,
    };

    iTask() = default;
    virtual ~iTask() = default;
    iTask(const iTask&) = delete;
    iTask& operator=(const iTask&) = delete;

    // Does one portion of the work; true asks for another call, false ends the task.
    virtual bool Run() = 0;
    // Called by CancelTask on the cancelling thread.
    virtual void OnCancel() {}
    // Called on the worker thread when the task ends by itself (not when it was cancelled).
    virtual void OnFinished() {}

    std::uint32_t GetFlags() const { return m_flags.load(); }
    bool IsCancelled() const { return m_cancel_mark.load() != 0; }

private:
    friend void CancelTask(iTask& task);
    friend void RunTaskLoop(iTask& task);

    std::atomic<std::uint32_t> m_flags{e_not_started};
    std::atomic<std::uint8_t> m_cancel_mark{0};
};

// Asks the task to stop and calls its OnCancel. Does not wait: a run in progress completes, and
// no further run starts.
void CancelTask(iTask& task);

// Drives the task on the calling thread until it ends. An exception from Run ends the task
// (with OnFinished called) and is swallowed.
void RunTaskLoop(iTask& task);

// What a worker thread runs: the task and the thread's name (possibly empty).
struct WrappedTask {
    std::string name;
    std::shared_ptr<iTask> task;

    void Run();
};

// Receives the name of the calling worker thread; threads are not named at the operating-system
// level.
void NameCurrentThread(const char* name);

// Starts the task on a new detached thread and returns at once; a null name means no name.
// Raises std::system_error when no thread can be started (the task then does not run).
void StartTaskThread(std::shared_ptr<iTask> task, const char* name);
void StartTaskThread(std::shared_ptr<iTask> task);

// Sleeps the calling thread for the given time on the monotonic clock; 0 or less returns at once.
void SleepMilliseconds(std::int32_t milliseconds);

}  // namespace qel
