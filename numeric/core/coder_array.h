// Column-major array container of the numeric code: 1 to 3 dimensions,
// 32-bit sizes, owning its storage or borrowing a caller's buffer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace coder {

template <typename T, int N>
class array {
    static_assert(N >= 1 && N <= 3, "coder::array supports 1 to 3 dimensions");

public:
    using value_type = T;
    using size_type = std::int32_t;

    array() { size_.fill(0); }

    // Borrows `data` (not copied, not freed) with the given dimensions.
    template <typename... Dims>
    array(T* data, Dims... dims) {
        static_assert(sizeof...(Dims) == N, "one size per dimension");
        set(data, dims...);
    }

    // Copies always own their elements, also when the source borrows.
    array(const array& other) : size_(other.size_) {
        owned_.assign(other.data_, other.data_ + other.numel());
        data_ = owned_.data();
    }

    array(array&& other) noexcept { *this = std::move(other); }

    array& operator=(const array& other) {
        if (this != &other) {
            std::vector<T> copy(other.data_, other.data_ + other.numel());
            owned_ = std::move(copy);
            data_ = owned_.data();
            borrowed_capacity_ = 0;
            size_ = other.size_;
        }
        return *this;
    }

    array& operator=(array&& other) noexcept {
        if (this != &other) {
            const bool owner = other.is_owner();
            owned_ = std::move(other.owned_);
            size_ = other.size_;
            borrowed_capacity_ = other.borrowed_capacity_;
            data_ = owner ? owned_.data() : other.data_;
            other.owned_.clear();
            other.data_ = nullptr;
            other.borrowed_capacity_ = 0;
            other.size_.fill(0);
        }
        return *this;
    }

    // Points the array at a caller's buffer of at least the product of dims.
    template <typename... Dims>
    void set(T* data, Dims... dims) {
        static_assert(sizeof...(Dims) == N, "one size per dimension");
        owned_.clear();
        owned_.shrink_to_fit();
        data_ = data;
        size_ = {static_cast<size_type>(dims)...};
        borrowed_capacity_ = numel();
    }

    // Resizes keeping the leading elements in linear order; new elements
    // are value-initialised. A borrowed buffer that is too small is
    // replaced by owned storage holding a copy of its elements.
    template <typename... Dims>
    void set_size(Dims... dims) {
        static_assert(sizeof...(Dims) == N, "one size per dimension");
        std::array<size_type, N> wanted{static_cast<size_type>(dims)...};
        for (auto& d : wanted) d = std::max<size_type>(d, 0);
        const size_type count = product(wanted);
        if (is_owner()) {
            owned_.resize(static_cast<std::size_t>(count));
            data_ = owned_.data();
        } else if (count > borrowed_capacity_) {
            std::vector<T> grown(static_cast<std::size_t>(count));
            std::copy(data_, data_ + numel(), grown.begin());
            owned_ = std::move(grown);
            data_ = owned_.data();
            borrowed_capacity_ = 0;
        }
        size_ = wanted;
    }

    size_type size(int dim) const { return dim < N ? size_[dim] : 1; }
    const size_type* size() const { return size_.data(); }
    size_type numel() const { return product(size_); }
    bool empty() const { return numel() == 0; }
    bool is_owner() const { return borrowed_capacity_ == 0; }

    T* data() { return data_; }
    const T* data() const { return data_; }

    T& operator[](size_type i) { return data_[i]; }
    const T& operator[](size_type i) const { return data_[i]; }

    T& operator()(size_type i) { return data_[i]; }
    const T& operator()(size_type i) const { return data_[i]; }
    T& operator()(size_type i, size_type j) { return data_[i + size_[0] * j]; }
    const T& operator()(size_type i, size_type j) const { return data_[i + size_[0] * j]; }
    T& operator()(size_type i, size_type j, size_type k) { return data_[i + size_[0] * (j + size(1) * k)]; }
    const T& operator()(size_type i, size_type j, size_type k) const { return data_[i + size_[0] * (j + size(1) * k)]; }

    T* begin() { return data_; }
    T* end() { return data_ + numel(); }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + numel(); }

private:
    static size_type product(const std::array<size_type, N>& dims) {
        size_type n = 1;
        for (size_type d : dims) n *= d;
        return n;
    }

    std::vector<T> owned_;
    T* data_ = nullptr;
    std::array<size_type, N> size_{};
    size_type borrowed_capacity_ = 0;  // 0 while the storage is owned
};

}  // namespace coder
