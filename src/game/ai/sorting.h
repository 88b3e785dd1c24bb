#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace qv::ai_sort {

// A stable merge sort that is sound with any comparator: it only ever asks comp(b, a) to decide
// whether to take the right-hand element first, never leaves the list's bounds and always ends.
// The planner's orders are not strict weak orderings (they mix two keys and treat near values as
// equal), which std::sort and std::stable_sort do not allow. With a strict weak ordering the result
// is the usual stable order.
template <typename T, typename Less>
void merge_sort(std::vector<T>& list, Less less) {
  const std::size_t n = list.size();
  if (n < 2) return;
  // Runs of kRun sorted by insertion first (stable, and bounded whatever the comparator says).
  constexpr std::size_t kRun = 16;
  for (std::size_t lo = 0; lo < n; lo += kRun) {
    const std::size_t hi = std::min(lo + kRun, n);
    for (std::size_t i = lo + 1; i < hi; ++i)
      for (std::size_t j = i; j > lo && less(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
  }
  std::vector<T> buffer;
  buffer.reserve(n);
  for (std::size_t width = kRun; width < n; width *= 2) {
    buffer.clear();
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      std::size_t i = lo;
      std::size_t j = mid;
      while (i < mid && j < hi) {
        if (less(list[j], list[i])) buffer.push_back(std::move(list[j++]));
        else buffer.push_back(std::move(list[i++]));
      }
      while (i < mid) buffer.push_back(std::move(list[i++]));
      while (j < hi) buffer.push_back(std::move(list[j++]));
    }
    list.swap(buffer);
  }
}

}  // namespace qv::ai_sort
