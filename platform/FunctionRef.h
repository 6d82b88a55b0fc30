#pragma once

#include <memory>
#include <type_traits>
#include <utility>

// A reference to a callable for the length of one call: two pointers, never an
// allocation. The entries that guard an edit or a command take their work as one,
// since a std::function made of a lambda with more than a pointer or two of captures
// allocates before the guard has begun, where a failure would leave through Qt's code.
// The callable must outlive the reference: pass a lambda straight to the call.
template <class Signature> class FunctionRef;

template <class R, class... Args> class FunctionRef<R(Args...)>
{
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> &&
                                                std::is_invocable_r_v<R, F&, Args...>>>
    FunctionRef(F&& callable) noexcept // made at the call, as a function's argument
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          m_call([](void* object, Args... args) -> R {
              return (*static_cast<std::remove_reference_t<F>*>(object))(std::forward<Args>(args)...);
          })
    {}

    R operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    void* m_object;
    R (*m_call)(void*, Args...);
};
