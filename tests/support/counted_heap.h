#pragma once
// Counts the global operator new in a test binary that compiles
// counted_heap.cpp beside its tests (that file replaces operator new, so such
// a binary holds no other tests). Counting is off but for the watched span.
namespace temperix::testing {

void count_allocations(bool on);
bool counting_allocations();
long allocations_counted();

// Counts one allocation of its own, then clears the count: false if the
// replacement operator new is not the one in use.
bool counted_heap_in_use();

// Turns counting off for the length of one call the test makes for itself.
class NotCounted {
 public:
  NotCounted() : saved_(counting_allocations()) { count_allocations(false); }
  ~NotCounted() { count_allocations(saved_); }
  NotCounted(const NotCounted&) = delete;
  NotCounted& operator=(const NotCounted&) = delete;

 private:
  bool saved_;
};

}  // namespace temperix::testing
