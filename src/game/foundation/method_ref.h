#pragma once

#include <any>
#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace qv {

// One argument of a stored call; any value (a tile pointer, a number, a text, a list of arguments).
using MethodArg = std::any;
using MethodArgs = std::vector<MethodArg>;

// A stored call: a target object, the name of one of its operations and a list of arguments, which a
// holder performs later (message-box buttons, the board's selection and hover modes).
//
// `args` is the live list: copies of a MethodRef share it, and a holder may append to it before exec()
// and take the value off again afterwards. exec() passes 0 to 3 stored arguments one by one, and 4 or
// more as a single argument, the whole list (a MethodArgs). A call whose target has been freed does
// nothing; a call whose arguments do not fit the operation (count or types) is logged and not made.
class MethodRef {
 public:
  // The bound operation, given the arguments exactly as they are to be passed.
  using Invoker = std::function<void(const MethodArgs& passed)>;

  MethodRef() = default;

  // A method of `target`; each parameter receives the argument of its place, converted by any_cast to
  // the parameter's plain type (a parameter of type MethodArg takes the argument as it is).
  template <std::derived_from<platform::Object> T, typename R, typename... P>
  MethodRef(T* target, std::string method_name, R (T::*fn)(P...),
            std::shared_ptr<MethodArgs> arguments = std::make_shared<MethodArgs>())
      : cls(target), method(std::move(method_name)), args(std::move(arguments)) {
    invoker_ = [target, fn, name = method](const MethodArgs& passed) {
      invoke_with(name, passed, [target, fn](auto&&... values) { (target->*fn)(values...); },
                  std::type_identity<std::tuple<P...>>{});
    };
  }

  template <std::derived_from<platform::Object> T, typename R, typename... P>
  MethodRef(T* target, std::string method_name, R (T::*fn)(P...) const,
            std::shared_ptr<MethodArgs> arguments = std::make_shared<MethodArgs>())
      : cls(target), method(std::move(method_name)), args(std::move(arguments)) {
    invoker_ = [target, fn, name = method](const MethodArgs& passed) {
      invoke_with(name, passed, [target, fn](auto&&... values) { (target->*fn)(values...); },
                  std::type_identity<std::tuple<P...>>{});
    };
  }

  // Any callable on behalf of `target`; it receives the arguments as passed.
  MethodRef(platform::Object* target, std::string method_name, Invoker invoker,
            std::shared_ptr<MethodArgs> arguments = std::make_shared<MethodArgs>())
      : cls(target), method(std::move(method_name)), args(std::move(arguments)), invoker_(std::move(invoker)) {}

  platform::Weak<platform::Object> cls;
  std::string method;
  std::shared_ptr<MethodArgs> args;

  // Performs the stored call with the stored arguments (the rule above).
  void exec() const;
  // Performs the call with exactly these arguments, one by one.
  void call(const MethodArgs& passed) const;

  // Whether the call was installed on behalf of `object` (holders remove their own calls this way).
  bool targets(const platform::Object* object) const { return object && cls.is_valid() && cls.address() == object; }
  bool is_valid() const { return cls.is_valid() && static_cast<bool>(invoker_); }

 private:
  static void report_mismatch(const std::string& method, std::size_t expected, const MethodArgs& passed);
  static void report_type(const std::string& method, std::size_t index);

  template <typename Param>
  static const std::decay_t<Param>* cast_arg(const MethodArg& arg) {
    using Plain = std::decay_t<Param>;
    if constexpr (std::is_same_v<Plain, MethodArg>) return &arg;
    else return std::any_cast<Plain>(&arg);
  }

  template <typename Fn, typename... P>
  static void invoke_with(const std::string& name, const MethodArgs& passed, Fn&& fn,
                          std::type_identity<std::tuple<P...>>) {
    if (passed.size() != sizeof...(P)) {
      report_mismatch(name, sizeof...(P), passed);
      return;
    }
    invoke_indexed<P...>(name, passed, std::forward<Fn>(fn), std::index_sequence_for<P...>{});
  }

  template <typename... P, typename Fn, std::size_t... I>
  static void invoke_indexed(const std::string& name, const MethodArgs& passed, Fn&& fn, std::index_sequence<I...>) {
    const std::tuple<const std::decay_t<P>*...> values{cast_arg<P>(passed[I])...};
    bool ok = true;
    ((std::get<I>(values) == nullptr ? (report_type(name, I), ok = false) : true), ...);
    if (ok) fn(*std::get<I>(values)...);
  }

  Invoker invoker_;
};

}  // namespace qv
