#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace qv::ai_sort {

// merge_sort sorts runs this long by insertion before it merges.
constexpr std::size_t kMergeRun = 16;

// Merges the sorted runs in[lo, mid) and in[mid, hi) into out, taking the right-hand element first
// exactly when less(right, left): the merge step of merge_sort for small plain records, with the
// place to take worked out by arithmetic so that the compiler keeps it free of a jump.
template <typename T, typename Less>
void merge_runs(const T* in, std::size_t lo, std::size_t mid, std::size_t hi, T* out, Less& less) {
  std::size_t i = lo;
  std::size_t j = mid;
  while (i < mid && j < hi) {
    const std::size_t right = less(in[j], in[i]) ? 1 : 0;
    *out++ = in[i + (j - i) * right];
    j += right;
    i += 1 - right;
  }
  while (i < mid) *out++ = in[i++];
  while (j < hi) *out++ = in[j++];
}

// Sorts list[lo, hi) by insertion, the insertion step of merge_sort for small plain records (the
// element in hand goes where the swaps of the step for other records carry it).
template <typename T, typename Less>
void insertion_run(T* list, std::size_t lo, std::size_t hi, Less& less) {
  for (std::size_t i = lo + 1; i < hi; ++i) {
    const T moving = list[i];
    std::size_t j = i;
    for (; j > lo && less(moving, list[j - 1]); --j) list[j] = list[j - 1];
    list[j] = moving;
  }
}

// A stable merge sort that is sound with any comparator: it only ever asks comp(b, a) to decide
// whether to take the right-hand element first, never leaves the list's bounds and always ends.
// The planner's orders are not strict weak orderings (they mix two keys and treat near values as
// equal), which std::sort and std::stable_sort do not allow. With a strict weak ordering the result
// is the usual stable order.
//
// Small plain records are moved without branches on the comparator's answers (the same questions
// in the same order, so the same result): with a long list the answers cannot be predicted.
template <typename T, typename Less>
void merge_sort(std::vector<T>& list, Less less) {
  const std::size_t n = list.size();
  if (n < 2) return;
  constexpr bool kPlain = std::is_trivially_copyable_v<T> && sizeof(T) <= 32;
  // Runs sorted by insertion first (stable, and bounded whatever the comparator says).
  for (std::size_t lo = 0; lo < n; lo += kMergeRun) {
    const std::size_t hi = std::min(lo + kMergeRun, n);
    if constexpr (kPlain) {
      insertion_run(list.data(), lo, hi, less);
    } else {
      for (std::size_t i = lo + 1; i < hi; ++i)
        for (std::size_t j = i; j > lo && less(list[j], list[j - 1]); --j) std::swap(list[j], list[j - 1]);
    }
  }
  std::vector<T> buffer;
  if constexpr (kPlain) buffer.resize(n);
  else buffer.reserve(n);
  for (std::size_t width = kMergeRun; width < n; width *= 2) {
    if constexpr (!kPlain) buffer.clear();
    for (std::size_t lo = 0; lo < n; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, n);
      const std::size_t hi = std::min(lo + 2 * width, n);
      if constexpr (kPlain) {
        merge_runs(list.data(), lo, mid, hi, buffer.data() + lo, less);
      } else {
        std::size_t i = lo;
        std::size_t j = mid;
        while (i < mid && j < hi) {
          if (less(list[j], list[i])) buffer.push_back(std::move(list[j++]));
          else buffer.push_back(std::move(list[i++]));
        }
        while (i < mid) buffer.push_back(std::move(list[i++]));
        while (j < hi) buffer.push_back(std::move(list[j++]));
      }
    }
    list.swap(buffer);
  }
}

// What the planner's order of candidates reads of a candidate.
struct CandidateKey {
  double score = 0.0;
  double priorityMod = 0.0;
  double tieBreak = 0.0;
  bool explore = false;
};

// The planner's order: two explorations by priorityMod (values within 0.001 count as equal, then
// the smaller tie-break first), any other pair by the higher score.
bool candidate_before(const CandidateKey& a, const CandidateKey& b);

// The places of the keys in the planner's order, as merge_sort with candidate_before gives them.
std::vector<std::uint32_t> candidate_order(const std::vector<CandidateKey>& keys);

}  // namespace qv::ai_sort
