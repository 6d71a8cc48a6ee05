#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/phase.h"
#include "engine/display/object.h"

namespace engine {

class Stage;
class Loop;
class Console;

struct SceneEvent {
  std::string name;   // "create", "show", "hide", "destroy"
  ScenePhase phase = ScenePhase::None;  // Will or Did for show and hide
  nlohmann::json params = nlohmann::json::object();
};

// A screen: one view group, the lifecycle handlers, and fields of its own that outlive the view.
class Scene {
 public:
  virtual ~Scene() = default;
  virtual void create(SceneEvent& e) {}
  virtual void show(SceneEvent& e) {}
  virtual void hide(SceneEvent& e) {}
  virtual void destroy(SceneEvent& e) {}

  Group& view() { return *view_.get(); }
  Handle<Group> viewHandle() const { return view_; }
  bool hasView() const { return view_.valid(); }
  const std::string& sceneName() const { return name_; }

 private:
  friend class SceneManager;
  Handle<Group> view_;
  std::string name_;
};

struct GotoOptions {
  double time = 0;  // ms between the "will" and the "did" phases
  std::string effect;
  nlohmann::json params = nlohmann::json::object();
};

class SceneManager {
 public:
  using Factory = std::function<std::unique_ptr<Scene>()>;
  SceneManager(Stage& stage, Loop& loop, Console& console);
  ~SceneManager();

  // The scene object is made the first time the scene is opened ("loading" its module).
  void registerScene(const std::string& name, Factory factory);
  bool isRegistered(const std::string& name) const { return factories_.count(name) != 0; }
  // Every registered name, sorted (reliability runs check that they reach each one).
  std::vector<std::string> registeredNames() const {
    std::vector<std::string> names;
    for (const auto& entry : factories_) names.push_back(entry.first);
    return names;
  }
  // Forgets how to make the scene (an instance already made stays); tests run a screen alone with it.
  void unregisterScene(const std::string& name) { factories_.erase(name); }

  // A name nothing registered prints a console line and leaves the current scene shown.
  void gotoScene(const std::string& name, const GotoOptions& options = {});
  std::string currentName() const { return current_; }
  Scene* current() const { return find(current_); }
  Scene* find(const std::string& name) const;
  // Every scene change asked for, in order (also the ones to unknown names).
  const std::vector<std::string>& requests() const { return requests_; }
  bool changing() const { return changing_; }

  // Scene-wide variables by name.
  void setVariable(const std::string& name, nlohmann::json value) { vars_[name] = std::move(value); }
  std::optional<nlohmann::json> getVariable(const std::string& name) const;

  // Discards every hidden scene's view (destroy is dispatched); the scene objects stay and build
  // anew on their next opening.
  void removeHidden();

  // The end of a run: every scene's view and object, and every factory, go (no event is
  // dispatched), so nothing the scenes refer to needs to outlive this call.
  void clear();

 private:
  void finishChange();
  void change(const std::string& name, const GotoOptions& options);
  void runQueued();
  Stage& stage_;
  Loop& loop_;
  Console& console_;
  std::map<std::string, Factory> factories_;
  std::map<std::string, std::unique_ptr<Scene>> scenes_;
  std::map<std::string, nlohmann::json> vars_;
  std::vector<std::string> requests_;
  std::string current_;
  std::string previous_;
  bool changing_ = false;
  std::uint64_t pendingTimer_ = 0;
  nlohmann::json pendingParams_;
  int dispatching_ = 0;  // inside a scene handler: a change asked there waits until the handler is done
  std::vector<std::pair<std::string, GotoOptions>> queued_;
};

}  // namespace engine
