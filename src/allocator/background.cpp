#include "allocator/background.h"

#include <system_error>

namespace zarn::allocator {

BackgroundThread::BackgroundThread(std::function<void()> work) : work_(std::move(work)) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) {
    throw std::system_error(error, std::generic_category(), "pthread_attr_init");
  }
  int error = pthread_attr_setstacksize(&attributes, kStackSize);
  if (error == 0) error = pthread_create(&thread_, &attributes, &BackgroundThread::run, this);
  pthread_attr_destroy(&attributes);
  if (error != 0) throw std::system_error(error, std::generic_category(), "pthread_create");
  joinable_ = true;
}

void BackgroundThread::join() {
  if (!joinable_) return;
  joinable_ = false;
  pthread_join(thread_, nullptr);
}

void* BackgroundThread::run(void* self) {
  static_cast<BackgroundThread*>(self)->work_();
  return nullptr;
}

ParallelLoop::ParallelLoop(size_t count, unsigned helpers, std::function<void(size_t)> work)
    : work_(std::move(work)), count_(count) {
  for (unsigned i = 0; i < helpers && i + 1 < count; ++i) {
    try {
      helpers_.push_back(std::make_unique<BackgroundThread>([this] { help(); }));
    } catch (const std::system_error&) {
      break;
    }
  }
}

void ParallelLoop::help() {
  for (size_t index; (index = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) {
    work_(index);
  }
}

void ParallelLoop::finish() {
  help();
  for (const auto& helper : helpers_) helper->join();
}

void ParallelLoop::stop() {
  next_.store(count_, std::memory_order_relaxed);
  for (const auto& helper : helpers_) helper->join();
}

}  // namespace zarn::allocator
