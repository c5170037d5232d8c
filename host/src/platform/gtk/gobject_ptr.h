/*
 * Moves a GObject reference between owners by emptying the source, so that an adopted reference is
 * given back through one reset.
 */
#pragma once
// One owning reference to a GObject; released in the destructor, never copied.
#include <glib-object.h>

#include <utility>

namespace pelmar {

template <typename T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  // Takes over the caller's reference without adding one; a borrowed pointer needs its own
  // g_object_ref first, or it is released once too often.
  explicit GObjectPtr(T* adopted) : ptr_(adopted) {}
  GObjectPtr(const GObjectPtr&) = delete;
  GObjectPtr& operator=(const GObjectPtr&) = delete;
  GObjectPtr(GObjectPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr&& other) noexcept {
    if (this != &other) {
      reset();
      ptr_ = std::exchange(other.ptr_, nullptr);
    }
    return *this;
  }
  ~GObjectPtr() { reset(); }

  T* get() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  void reset() {
    if (ptr_ != nullptr) g_object_unref(std::exchange(ptr_, nullptr));
  }

 private:
  T* ptr_ = nullptr;
};

}  // namespace pelmar
