/*
 * Runs a stored call: exec() shapes the argument list and call() invokes it while the target is
 * valid.
 */
#include "game/foundation/method_ref.h"

#include "platform/io/log.h"

namespace qv {

void MethodRef::exec() const {
  if (!args || args->size() <= 3) {
    call(args ? *args : MethodArgs{});
    return;
  }
  // *args is copied into one std::any, so five stored arguments arrive as a single MethodArgs that
  // later appends do not touch.
  call(MethodArgs{MethodArg(*args)});
}

void MethodRef::call(const MethodArgs& passed) const {
  if (!cls.is_valid() || !invoker_) return;
  invoker_(passed);
}

void MethodRef::report_mismatch(const std::string& method, std::size_t expected, const MethodArgs& passed) {
  platform::log_format("MethodRef: %s takes %zu argument(s), not %zu", method.c_str(), expected, passed.size());
}

void MethodRef::report_type(const std::string& method, std::size_t index) {
  platform::log_format("MethodRef: argument %zu of %s has the wrong type", index + 1, method.c_str());
}

}  // namespace qv
