#pragma once
// Combinations of k elements of a range, and binomial coefficients.
//
// comb enumerates all C(n, k) choices of positions, in lexicographic order of
// positions (equal values give repeated combinations). comb_uniq works on a
// sorted range and gives each distinct multiset of k values exactly once, in
// lexicographic order. Both write a combination's k values into a caller's
// buffer:
//     mn::comb<const unsigned char*> c(rack, rack + n, k);
//     while (c.Next(out)) ...

#include <cstdint>
#include <iterator>

#include "foundation/Array.h"
#include "foundation/Mexception.h"

namespace mn {

namespace detail {

// What comb and comb_uniq share: k positions into the range and the step
// that writes the current combination before moving on. Derived::Advance
// moves to the next combination and tells whether there is one.
template <class T, class Derived>
class combinations {
public:
    // Writes the current combination and advances; false once all are given.
    template <class Out>
    bool Next(Out out)
    {
        if (!more_)
            return false;
        for (const T* p = pos_.begin(), *end = p + k_; p != end; ++p)
            *out++ = **p;
        more_ = static_cast<Derived*>(this)->Advance();
        return true;
    }

protected:
    explicit combinations(int k) : k_(k) {}

    int k_;
    array<T> pos_;
    bool more_ = true;
};

}  // namespace detail

template <class T>
class comb : public detail::combinations<T, comb<T>> {
    using base = detail::combinations<T, comb<T>>;
    friend base;
    using base::k_;
    using base::pos_;

public:
    // Throws mn::badargs_ex "Comb size too large" when k > n.
    comb(T first, T last, int k) : base(k)
    {
        if (k < 0 || std::distance(first, last) < k)
            throw badargs_ex("Comb size too large");
        // k positions, then the end of the range.
        pos_.resize(uint32_t(k) + 1);
        for (int j = 0; j < k; ++j)
            pos_[j] = first + j;
        pos_[k] = last;
    }

private:
    // Moves the rightmost position that has room by one and packs the ones
    // after it directly behind it.
    bool Advance()
    {
        int j = k_ - 1;
        while (j >= 0 && pos_[j] + 1 == pos_[j + 1])
            --j;
        if (j < 0)
            return false;
        ++pos_[j];
        for (int i = j + 1; i < k_; ++i)
            pos_[i] = pos_[i - 1] + 1;
        return true;
    }
};

template <class T>
class comb_uniq : public detail::combinations<T, comb_uniq<T>> {
    using base = detail::combinations<T, comb_uniq<T>>;
    friend base;
    using base::k_;
    using base::pos_;

public:
    // [first, last) must be sorted. Throws mn::badargs_ex "Input range too
    // small" when n < k.
    comb_uniq(T first, T last, int k) : base(k)
    {
        const auto n = std::distance(first, last);
        if (k < 0 || n < k)
            throw badargs_ex("Input range too small");
        pos_.resize(uint32_t(k));
        limit_.resize(uint32_t(k));
        for (int j = 0; j < k; ++j) {
            pos_[j] = first + j;
            limit_[j] = first + (n - k + j + 1);
        }
    }

private:
    // As comb, but a position that moves skips every element equal to the
    // one it leaves, so no multiset comes twice.
    bool Advance()
    {
        for (int j = k_ - 1; j >= 0; --j) {
            T p = pos_[j];
            const auto left = *p;
            while (p != limit_[j] && *p == left)
                ++p;
            if (p == limit_[j])
                continue;
            pos_[j] = p;
            for (int i = j + 1; i < k_; ++i)
                pos_[i] = pos_[i - 1] + 1;
            return true;
        }
        return false;
    }

    array<T> limit_;  // one past the last place each position may take
};

// C(n, k) by the multiplicative formula, exact at every step; the caller
// keeps k <= n and the result within 64 bits.
int64_t newton(uint32_t n, uint32_t k);

// C(i, j) for i = 0..n and j = 0..k; entries with j > i are 0.
class newton_table {
public:
    newton_table(uint32_t n, uint32_t k);
    int64_t Get(uint32_t i, uint32_t j) const { return table_[i][j]; }

private:
    array2<int64_t> table_;
};

}  // namespace mn
