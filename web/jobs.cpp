/*
 * Runs each piece of work on its own thread and hands it a meter. What the work reports goes
 * through the meter into the Job, and from there publishJob pushes the whole view. Cancelling only
 * sets a flag that the work reads back through the meter. Where both locks are needed, the table's
 * mutex is taken before a Job's, never the other way round.
 */
#include "web/jobs.h"

#include "app/text.h"

namespace web {

const char* jobStateName(JobState state) {
  switch (state) {
    case JobState::Running: return "running";
    case JobState::Done: return "done";
    case JobState::Cancelled: return "cancelled";
    case JobState::Failed: return "failed";
  }
  return "failed";
}

JobState Job::state() {
  std::lock_guard<std::mutex> hold(mutex_);
  return state_;
}

Json Job::view() {
  std::lock_guard<std::mutex> hold(mutex_);
  return Json{{"id", id_},     {"kind", kind_},   {"state", jobStateName(state_)}, {"text", text_},
              {"message", message_}, {"total", total_}, {"done", done_},
              {"result", result_}};
}

void Job::setTotal(int total) {
  std::lock_guard<std::mutex> hold(mutex_);
  total_ = total < 0 ? 0 : total;
  done_ = 0;
}

void Job::setText(const std::string& text) {
  std::lock_guard<std::mutex> hold(mutex_);
  text_ = text;
}

void Job::setMessage(const std::string& text) {
  std::lock_guard<std::mutex> hold(mutex_);
  message_ = text;
}

void Job::step(int n) {
  std::lock_guard<std::mutex> hold(mutex_);
  done_ += n;
  // Capped only when a total is known: with total 10 and done 8, a step of 5 gives 10, while with
  // total 0 the count runs on freely.
  if (total_ > 0 && done_ > total_) done_ = total_;
}

void Job::finishPhase() {
  std::lock_guard<std::mutex> hold(mutex_);
  done_ = total_;
}

void Job::end(const Reply& reply) {
  std::lock_guard<std::mutex> hold(mutex_);
  result_ = reply.body;
  // A failed reply outranks a cancel. Work that returned 200 after a cancel was asked for counts
  // as cancelled, even if it got to its end.
  if (reply.status != 200) state_ = JobState::Failed;
  else state_ = cancelled_ ? JobState::Cancelled : JobState::Done;
}

WebMeter::WebMeter(Job& job, std::function<void(bool)> changed, std::function<void()> onStep)
    : TMetrDlg(nullptr, 0, "", "", 1), job_(job), changed_(std::move(changed)),
      onStep_(std::move(onStep)) {}

void WebMeter::setTotal(int total) {
  TMetrDlg::setTotal(total);
  job_.setTotal(total);
  changed_(true);
}

void WebMeter::setText(const char* text) {
  TMetrDlg::setText(text);
  job_.setText(app::utf8(text != nullptr ? text : ""));
  changed_(true);
}

void WebMeter::setMessage(const char* text) {
  TMetrDlg::setMessage(text);
  job_.setMessage(app::utf8(text != nullptr ? text : ""));
  changed_(true);
}

void WebMeter::step(int n) {
  TMetrDlg::step(n);
  job_.step(n);
  if (onStep_) onStep_();
  changed_(false);
}

void WebMeter::finish() {
  TMetrDlg::finish();
  job_.finishPhase();
  changed_(true);
}

int WebMeter::cancelled() { return job_.cancelRequested() ? 1 : 0; }

Jobs::Jobs(std::function<void(const std::string&)> publish, std::function<void()> onStep)
    : publish_(std::move(publish)), onStep_(std::move(onStep)) {}

Jobs::~Jobs() {
  cancelAll();
  // The threads are moved out so that the joins run without mutex_: a job's last publishJob needs
  // that lock, and joining while holding it would wait forever.
  std::map<int, std::thread> threads;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    threads.swap(threads_);
  }
  for (auto& [id, thread] : threads)
    if (thread.joinable()) thread.join();
}

void Jobs::cancelAll() {
  std::lock_guard<std::mutex> hold(mutex_);
  for (auto& [id, job] : jobs_) job->cancel();
}

std::shared_ptr<Job> Jobs::find(int id) {
  std::lock_guard<std::mutex> hold(mutex_);
  auto it = jobs_.find(id);
  return it == jobs_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Job>> Jobs::running() {
  std::lock_guard<std::mutex> hold(mutex_);
  std::vector<std::shared_ptr<Job>> out;
  for (auto& [id, job] : jobs_)
    if (job->state() == JobState::Running) out.push_back(job);
  return out;
}

void Jobs::publishJob(Job& job, bool force) {
  auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard<std::mutex> hold(mutex_);
    auto& last = lastPush_[job.id()];
    // A step 40 ms after the last push is dropped, not queued. Nothing is lost by it, since the
    // next push carries the whole view and the one at the end is forced.
    if (!force && now - last < std::chrono::milliseconds(100)) return;
    last = now;
  }
  if (publish_) publish_(job.view().dump());
}

std::shared_ptr<Job> Jobs::start(const std::string& kind, std::function<Reply(TMetrDlg&, int)> work) {
  std::lock_guard<std::mutex> hold(mutex_);
  int running = 0;
  for (auto& [id, job] : jobs_)
    if (!job->exited()) ++running;
  // Counts threads not yet exited, not jobs in state Running, so one that is still sending its
  // last push keeps its place.
  if (running >= 4) return nullptr;
  // Jobs that ended long ago are forgotten, so that the table stays small.
  while (jobs_.size() > 32) {
    auto oldest = jobs_.begin();
    // Ids only grow, so the map's first entry is the oldest. If that one is still at work the
    // trimming stops, even when newer jobs have ended.
    if (!oldest->second->exited()) break;
    auto thread = threads_.find(oldest->first);
    if (thread != threads_.end()) {
      // Joined with mutex_ held, which works because markExited comes after the thread's last
      // publishJob.
      if (thread->second.joinable()) thread->second.join();
      threads_.erase(thread);
    }
    lastPush_.erase(oldest->first);
    jobs_.erase(oldest);
  }
  auto job = std::make_shared<Job>(nextId_++, kind);
  jobs_[job->id()] = job;
  // mutex_ is still held here, so the new thread's first push waits until the tables are filled.
  threads_[job->id()] = std::thread([this, job, work = std::move(work)] {
    WebMeter meter(*job, [this, &job](bool force) { publishJob(*job, force); }, onStep_);
    Reply reply;
    try {
      reply = work(meter, job->id());
    } catch (const std::exception& e) {
      reply = Reply::error(500, std::string("The work failed: ") + e.what());
    }
    // The state and result are set before the forced push, so that it shows the end; exited comes
    // last because start may then join and forget the job.
    job->end(reply);
    publishJob(*job, true);
    job->markExited();
  });
  return job;
}

}  // namespace web
