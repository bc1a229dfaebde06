// The base of the VCL veneer: objects, components with their owner, event
// closures and properties.
//
// An event is a TClosure: a member function bound to its object (what
// C++Builder's __closure is), or any callable for tests:
//
//   btnUpdate->OnClick = TNotifyEvent(this, &TMainForm::btnUpdateClick);
//   if (OnClick) OnClick(this);
//
// A property reads and writes through its owner's getter and setter, so
// program code assigns and reads it as a field:
//
//   btnUpdate->Enabled = false;
//   ProgressBar->Position = ProgressBar->Position + 1;
//
// Components are owned: a component deletes the components it owns, last
// made first, when it is deleted.  Everything belongs to the UI thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

template <typename Signature>
class TClosure;

template <typename R, typename... Args>
class TClosure<R(Args...)> {
 public:
  TClosure() = default;
  TClosure(std::nullptr_t) {}
  // A method bound to its object.
  template <typename T>
  TClosure(T* object, R (T::*method)(Args...))
      : call_([object, method](Args... args) { return (object->*method)(std::forward<Args>(args)...); }) {}
  // Any other callable of the signature.
  template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TClosure> &&
                                                    std::is_invocable_r_v<R, F&, Args...>>>
  TClosure(F f) : call_(std::move(f)) {}

  explicit operator bool() const { return static_cast<bool>(call_); }
  R operator()(Args... args) const { return call_(std::forward<Args>(args)...); }

 private:
  std::function<R(Args...)> call_;
};

using TNotifyEvent = TClosure<void(TObject* Sender)>;

// A value read and written through its owner.  Not copyable: it belongs to
// the object it was made in.
template <typename T>
class TProperty {
 public:
  TProperty(std::function<T()> get, std::function<void(const T&)> set) : get_(std::move(get)), set_(std::move(set)) {}
  TProperty(const TProperty&) = delete;
  TProperty& operator=(const TProperty& other) { return *this = static_cast<T>(other); }

  operator T() const { return get_(); }
  T operator()() const { return get_(); }
  TProperty& operator=(const T& value) {
    set_(value);
    return *this;
  }

 private:
  std::function<T()> get_;
  std::function<void(const T&)> set_;
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::wstring Name;
  TComponent* Owner() const { return owner_; }
  // The owned component of that name; NULL when none.
  TComponent* FindComponent(const std::wstring& name) const;
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  // Deletes the owned components, last made first.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};
