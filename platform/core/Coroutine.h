#pragma once
// The coroutine library types under one name, engine::coro. Standard libraries that predate C++20's
// <coroutine> (libc++ 13, which the WebAssembly toolchain ships) keep the same types in
// <experimental/coroutine>, where the compiler also looks for them.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
