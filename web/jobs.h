#pragma once
// Long work of the album (a merge, a print) on a thread of its own, with a progress meter
// that the pages see and a Cancel that they can press. The meter is the album's TMetrDlg: the
// album sets its totals and texts and steps it; the pages get its state pushed, at most ten
// times a second, and once more when the work ends.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vellumoire/meter/meter.h"
#include "web/session.h"

namespace web {

enum class JobState { Running, Done, Cancelled, Failed };
// "running", "done", "cancelled", "failed": as the pages see it.
const char* jobStateName(JobState state);

class Job {
 public:
  Job(int id, std::string kind) : id_(id), kind_(std::move(kind)) {}
  int id() const { return id_; }
  const std::string& kind() const { return kind_; }
  JobState state();
  void cancel() { cancelled_ = true; }
  bool cancelRequested() const { return cancelled_; }
  Json view();  // {id, kind, state, text, message, total, done, result}

  // What the meter reports.
  void setTotal(int total);
  void setText(const std::string& text);
  void setMessage(const std::string& text);
  void step(int n);
  void finishPhase();
  void end(const Reply& reply);  // the work returned
  // The job's thread has nothing left to do (it may still be returning).
  void markExited() { exited_ = true; }
  bool exited() const { return exited_; }

 private:
  const int id_;
  const std::string kind_;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> exited_{false};
  std::mutex mutex_;
  JobState state_ = JobState::Running;
  std::string text_, message_;
  int total_ = 0, done_ = 0;
  Json result_;
};

// The meter the album is given for a job.
class WebMeter : public TMetrDlg {
 public:
  WebMeter(Job& job, std::function<void(bool force)> changed, std::function<void()> onStep);
  void setTotal(int total) override;
  void setText(const char* text) override;
  void setMessage(const char* text) override;
  void step(int n) override;
  void finish() override;
  int cancelled() override;

 private:
  Job& job_;
  std::function<void(bool)> changed_;
  std::function<void()> onStep_;
};

class Jobs {
 public:
  // publish gets each job's view as JSON text; onStep runs at every step of a meter (nothing
  // by default: a test may slow the work down with it).
  Jobs(std::function<void(const std::string&)> publish, std::function<void()> onStep = {});
  ~Jobs();  // cancels what runs and waits for it
  Jobs(const Jobs&) = delete;
  Jobs& operator=(const Jobs&) = delete;

  // Starts work(meter, job id) on its own thread. NULL when too many jobs run already.
  std::shared_ptr<Job> start(const std::string& kind, std::function<Reply(TMetrDlg&, int)> work);
  std::shared_ptr<Job> find(int id);
  std::vector<std::shared_ptr<Job>> running();  // the jobs whose work has not ended
  void cancelAll();

 private:
  void publishJob(Job& job, bool force);
  std::function<void(const std::string&)> publish_;
  std::function<void()> onStep_;
  std::mutex mutex_;
  int nextId_ = 1;
  std::map<int, std::shared_ptr<Job>> jobs_;
  std::map<int, std::thread> threads_;
  std::map<int, std::chrono::steady_clock::time_point> lastPush_;
};

}  // namespace web
