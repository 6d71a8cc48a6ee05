/*
 * Switches scenes in two halves. change() sends the "will" phases, makes the new scene and its
 * view when needed, and puts that view on top; finishChange() hides the old view and sends the
 * "did" phases, either at once or from a loop timer. A request made inside one of these handlers
 * waits in a queue until the handlers have returned.
 */
#include "engine/scene/scene.h"

#include "engine/display/stage.h"
#include "engine/loop/loop.h"
#include "engine/system/console.h"

namespace engine {

SceneManager::SceneManager(Stage& stage, Loop& loop, Console& console)
    : stage_(stage), loop_(loop), console_(console) {}

// The timer's callback holds this object, so it must not outlive it; the loop has to be still
// alive here.
SceneManager::~SceneManager() {
  if (pendingTimer_) loop_.cancel(pendingTimer_);
}

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

// Null also for a registered scene that has not been made yet, since the factory first runs in
// change().
Scene* SceneManager::find(const std::string& name) const {
  auto it = scenes_.find(name);
  return it == scenes_.end() ? nullptr : it->second.get();
}

std::optional<nlohmann::json> SceneManager::getVariable(const std::string& name) const {
  auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

void SceneManager::gotoScene(const std::string& name, const GotoOptions& options) {
  requests_.push_back(name);
  auto factory = factories_.find(name);
  if (factory == factories_.end()) {
    console_.print("ERROR: no such scene \"" + name + "\": the scene change is ignored");
    return;
  }
  if (dispatching_ > 0) {
    queued_.emplace_back(name, options);
    return;
  }
  change(name, options);
  runQueued();
}

// Stops when a queued change starts a timed transition; the timer's callback calls this again for
// the rest. The entry is copied out before erase destroys it.
void SceneManager::runQueued() {
  while (!queued_.empty() && dispatching_ == 0 && !changing_) {
    auto [name, options] = queued_.front();
    queued_.erase(queued_.begin());
    change(name, options);
  }
}

void SceneManager::change(const std::string& name, const GotoOptions& options) {
  // A change still under way completes first, so phases never interleave.
  if (changing_) {
    // Left running, the old timer would fire during the next transition and finish it too early,
    // because changing_ would be true again.
    loop_.cancel(pendingTimer_);
    pendingTimer_ = 0;
    finishChange();
  }
  if (name == current_) return;

  Scene* next = find(name);
  if (!next) {
    scenes_[name] = factories_[name]();
    next = scenes_[name].get();
    next->name_ = name;
  }
  previous_ = current_;
  Scene* prev = find(previous_);

  ++dispatching_;
  if (prev) {
    SceneEvent e{"hide", ScenePhase::Will, options.params};
    prev->hide(e);
  }
  // True on the first visit and again after removeHidden() has dropped the view, so create can
  // reach the same scene object more than once.
  if (!next->hasView()) {
    auto view = newGroup(stage_.scenes());
    view->name = name;
    next->view_ = view;
    SceneEvent e{"create", ScenePhase::None, options.params};
    next->create(e);
  }
  // The new view goes on top of the scene views.
  if (auto v = next->view_.lock()) {
    stage_.scenes().insert(next->view_);
    v->isVisible = true;
  }
  // Set between the handlers: hide and create still run under the old current_, show under the new
  // one.
  current_ = name;
  pendingParams_ = options.params;
  {
    SceneEvent e{"show", ScenePhase::Will, options.params};
    next->show(e);
  }
  --dispatching_;
  changing_ = true;
  // With time 300 the old view stays visible and changing_ stays true until the timer fires; with
  // 0 both halves run in this call.
  if (options.time > 0) {
    pendingTimer_ = loop_.performWithDelay(options.time, [this] {
      pendingTimer_ = 0;
      finishChange();
      runQueued();
    });
  } else {
    finishChange();
  }
}

void SceneManager::finishChange() {
  if (!changing_) return;
  changing_ = false;
  ++dispatching_;
  if (Scene* prev = find(previous_)) {
    if (auto v = prev->view_.lock()) v->isVisible = false;
    SceneEvent e{"hide", ScenePhase::Did, pendingParams_};
    prev->hide(e);
  }
  if (Scene* cur = find(current_)) {
    SceneEvent e{"show", ScenePhase::Did, pendingParams_};
    cur->show(e);
  }
  --dispatching_;
}

// Drops only the views; scene objects and factories stay for a later visit. During a timed change
// the outgoing scene is spared, as its view is still showing.
void SceneManager::removeHidden() {
  for (auto& [name, scene] : scenes_) {
    if (name == current_ || (changing_ && name == previous_) || !scene->hasView()) continue;
    SceneEvent e{"destroy", ScenePhase::None, nlohmann::json::object()};
    scene->destroy(e);
    if (auto v = scene->view_.lock()) v->removeSelf();
    scene->view_ = Handle<Group>();
  }
}

// Removes the views without sending hide or destroy events.
void SceneManager::clear() {
  if (pendingTimer_) loop_.cancel(pendingTimer_);
  pendingTimer_ = 0;
  changing_ = false;
  queued_.clear();
  for (auto& [name, scene] : scenes_)
    if (auto v = scene->view_.lock()) v->removeSelf();
  // A scene's own destructor may still look at its factory's captures: scenes go first.
  scenes_.clear();
  factories_.clear();
  current_.clear();
  previous_.clear();
  pendingParams_ = nlohmann::json();
}

}  // namespace engine
