#pragma once
#include <memory>
#include <string_view>
#include <type_traits>

namespace engine {

// Debug and sanitizer builds stop at a dead handle that is dereferenced; others give nullptr.
#if !defined(NDEBUG) || defined(MORAVIQUE_CHECKED_HANDLES)
inline constexpr bool kCheckedHandles = true;
#else
inline constexpr bool kCheckedHandles = false;
#endif

class DisplayObject;
namespace detail {
bool isRemoved(const DisplayObject* object);
// Prints which kind of handle was dereferenced with its object gone, and aborts.
[[noreturn]] void deadHandle(std::string_view kind);

// The name of T as the compiler spells it, e.g. "engine::Group".
template <class T>
constexpr std::string_view typeName() {
  std::string_view f = __PRETTY_FUNCTION__;
  auto start = f.find("T = ");
  if (start == std::string_view::npos) return "object";
  start += 4;
  auto end = f.find_first_of(";]", start);
  return f.substr(start, end - start);
}
}  // namespace detail

// A weak handle on a display object: it knows when its object has been removed or destroyed.
// Only a parent group owns its children; everything else holds one of these.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const std::shared_ptr<T>& p) : p_(p) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : p_(other.weak()) {}

  bool valid() const {
    auto s = p_.lock();
    return s && !detail::isRemoved(s.get());
  }
  explicit operator bool() const { return valid(); }
  // nullptr once the object is gone. Safe on the one loop thread: only the parent owns it.
  T* get() const { return valid() ? p_.lock().get() : nullptr; }
  T* operator->() const { return checked(); }
  T& operator*() const { return *checked(); }
  std::shared_ptr<T> lock() const { return valid() ? p_.lock() : nullptr; }
  const std::weak_ptr<T>& weak() const { return p_; }
  // The same object, whether or not it is still there.
  bool same(const void* object) const { return !p_.expired() && p_.lock().get() == object; }
  template <class U>
  bool operator==(const Handle<U>& o) const {
    return !p_.owner_before(o.weak()) && !o.weak().owner_before(p_);
  }

  template <class U>
  Handle<U> as() const {
    return Handle<U>(std::dynamic_pointer_cast<U>(p_.lock()));
  }

 private:
  T* checked() const {
    T* object = get();
    if constexpr (kCheckedHandles)
      if (!object) detail::deadHandle(detail::typeName<T>());
    return object;
  }
  std::weak_ptr<T> p_;
};

}  // namespace engine
