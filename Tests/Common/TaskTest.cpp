#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "Common/Task.h"

namespace qel {
namespace {

// What a task did, kept outside the task so it can be read after the task is gone.
struct Record {
    std::mutex mutex;
    std::condition_variable changed;
    int runs = 0;
    int finished_calls = 0;
    int cancel_calls = 0;
    std::thread::id cancel_thread;
    bool in_run = false;
    bool may_return = true;
    bool destroyed = false;
    std::uint32_t final_flags = 0;

    template <class Condition>
    void WaitFor(Condition condition) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, condition);
    }
};

enum class Ending { kStop, kThrowStd, kThrowOther };

// Asks for `repeats` more runs, then ends as `ending` says. While `may_return` is false, a run
// waits before it returns.
class ScriptedTask : public iTask {
public:
    ScriptedTask(std::shared_ptr<Record> record, int repeats, Ending ending = Ending::kStop)
        : m_record(std::move(record)), m_repeats(repeats), m_ending(ending) {}

    ~ScriptedTask() override {
        std::lock_guard<std::mutex> lock(m_record->mutex);
        m_record->destroyed = true;
        m_record->final_flags = GetFlags();
        m_record->changed.notify_all();
    }

    bool Run() override {
        std::unique_lock<std::mutex> lock(m_record->mutex);
        ++m_record->runs;
        m_record->in_run = true;
        m_record->changed.notify_all();
        m_record->changed.wait(lock, [this] { return m_record->may_return; });
        m_record->in_run = false;
        if (m_repeats-- > 0) {
            return true;
        }
        switch (m_ending) {
            case Ending::kThrowStd:
                throw std::runtime_error("task failed");
            case Ending::kThrowOther:
                throw 42;
            case Ending::kStop:
                break;
        }
        return false;
    }

    void OnCancel() override {
        std::lock_guard<std::mutex> lock(m_record->mutex);
        ++m_record->cancel_calls;
        m_record->cancel_thread = std::this_thread::get_id();
    }

    void OnFinished() override {
        std::lock_guard<std::mutex> lock(m_record->mutex);
        ++m_record->finished_calls;
    }

private:
    std::shared_ptr<Record> m_record;
    int m_repeats;
    Ending m_ending;
};

// Starts the task on its own thread, drops the starter's share and waits until the worker has
// let go of the task too.
void RunToDestruction(std::shared_ptr<ScriptedTask> task, const std::shared_ptr<Record>& record) {
    StartTaskThread(std::move(task), nullptr);
    record->WaitFor([&] { return record->destroyed; });
}

TEST(iTask, NewTaskIsNotStarted) {
    auto record = std::make_shared<Record>();
    ScriptedTask task(record, 0);
    EXPECT_EQ(std::uint32_t{iTask::e_not_started}, task.GetFlags());
    EXPECT_FALSE(task.IsCancelled());
}

TEST(iTask, RunsUntilRunReturnsFalse) {
    for (int repeats : {0, 2}) {
        auto record = std::make_shared<Record>();
        RunToDestruction(std::make_shared<ScriptedTask>(record, repeats), record);
        EXPECT_EQ(repeats + 1, record->runs);
        EXPECT_EQ(1, record->finished_calls);
        EXPECT_EQ(std::uint32_t{iTask::e_finished}, record->final_flags);
    }
}

TEST(iTask, ExceptionFromRunEndsTheTaskQuietly) {
    for (Ending ending : {Ending::kThrowStd, Ending::kThrowOther}) {
        auto record = std::make_shared<Record>();
        RunToDestruction(std::make_shared<ScriptedTask>(record, 1, ending), record);
        EXPECT_EQ(2, record->runs);
        EXPECT_EQ(1, record->finished_calls);
        EXPECT_EQ(std::uint32_t{iTask::e_finished}, record->final_flags);
    }
}

TEST(iTask, CancelledBeforeStartNeverRuns) {
    auto record = std::make_shared<Record>();
    auto task = std::make_shared<ScriptedTask>(record, 0);
    CancelTask(*task);
    EXPECT_TRUE(task->IsCancelled());
    EXPECT_EQ(1, record->cancel_calls);
    EXPECT_EQ(std::this_thread::get_id(), record->cancel_thread);
    RunToDestruction(std::move(task), record);
    EXPECT_EQ(0, record->runs);
    EXPECT_EQ(0, record->finished_calls);
    EXPECT_EQ(std::uint32_t{iTask::e_not_started | iTask::e_cancel_requested | iTask::e_finished},
              record->final_flags);
}

TEST(iTask, CancelDuringRunLetsTheRunComplete) {
    auto record = std::make_shared<Record>();
    record->may_return = false;
    auto task = std::make_shared<ScriptedTask>(record, 5);
    StartTaskThread(task, "worker");
    record->WaitFor([&] { return record->in_run; });
    EXPECT_EQ(std::uint32_t{iTask::e_running}, task->GetFlags());
    CancelTask(*task);
    {
        std::lock_guard<std::mutex> lock(record->mutex);
        record->may_return = true;
        record->changed.notify_all();
    }
    task.reset();
    record->WaitFor([&] { return record->destroyed; });
    EXPECT_EQ(1, record->runs);
    EXPECT_EQ(0, record->finished_calls);
    EXPECT_EQ(1, record->cancel_calls);
    EXPECT_EQ(std::uint32_t{iTask::e_cancel_requested | iTask::e_finished}, record->final_flags);
}

TEST(iTask, RunTaskLoopDrivesTheTaskOnTheCallingThread) {
    auto record = std::make_shared<Record>();
    ScriptedTask task(record, 1);
    RunTaskLoop(task);
    EXPECT_EQ(2, record->runs);
    EXPECT_EQ(1, record->finished_calls);
    EXPECT_EQ(std::uint32_t{iTask::e_finished}, task.GetFlags());
}

TEST(SleepMilliseconds, WaitsAtLeastTheTimeGiven) {
    SleepMilliseconds(0);
    SleepMilliseconds(-5);
    const auto start = std::chrono::steady_clock::now();
    SleepMilliseconds(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

}  // namespace
}  // namespace qel
