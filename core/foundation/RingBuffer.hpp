#pragma once
#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <iterator>
#include <type_traits>

namespace Halvane::Core {

// A list of at most Capacity elements in a fixed array, oldest first. Adding to a full list drops the
// oldest element without moving the others, so a list kept at its cap costs the same per element added
// as an empty one. Index 0 is the oldest; iteration runs oldest to newest, the order they were added.
// The names follow the standard containers (size, push_back, begin …) so that it stands in for the
// std::vector it replaces; indexing past size() is the caller's fault, as with std::vector's operator[].
template <typename T, std::size_t Capacity>
class RingBuffer {
    static_assert(Capacity > 0, "a ring holds at least one element");

public:
    template <bool Const>
    class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using Owner = std::conditional_t<Const, const RingBuffer, RingBuffer>;
        using pointer = std::conditional_t<Const, const T*, T*>;
        using reference = std::conditional_t<Const, const T&, T&>;

        Iterator() = default;
        Iterator(Owner* ring, std::size_t index) : _ring(ring), _index(index) {}
        // A mutable iterator converts to a const one.
        operator Iterator<true>() const { return Iterator<true>(_ring, _index); }

        reference operator*() const { return (*_ring)[_index]; }
        pointer operator->() const { return &(*_ring)[_index]; }
        reference operator[](difference_type n) const { return (*_ring)[Offset(n)]; }
        Iterator& operator++() {
            ++_index;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++_index;
            return old;
        }
        Iterator& operator--() {
            --_index;
            return *this;
        }
        Iterator operator--(int) {
            Iterator old = *this;
            --_index;
            return old;
        }
        Iterator& operator+=(difference_type n) {
            _index = Offset(n);
            return *this;
        }
        Iterator& operator-=(difference_type n) { return *this += -n; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return static_cast<difference_type>(a._index) - static_cast<difference_type>(b._index);
        }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a._index == b._index; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a._index <=> b._index; }

    private:
        std::size_t Offset(difference_type n) const {
            return static_cast<std::size_t>(static_cast<difference_type>(_index) + n);
        }
        Owner* _ring = nullptr;
        std::size_t _index = 0;  // logical position, 0 = the oldest
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using value_type = T;
    using size_type = std::size_t;

    static constexpr std::size_t MaxSize = Capacity;

    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    bool Full() const { return _size == Capacity; }

    T& operator[](std::size_t i) { return _items[Slot(i)]; }
    const T& operator[](std::size_t i) const { return _items[Slot(i)]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[_size - 1]; }
    const T& back() const { return (*this)[_size - 1]; }

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, _size); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, _size); }

    void clear() {
        _head = 0;
        _size = 0;
    }

    // Appends v as the newest element; a full ring first drops its oldest.
    void push_back(const T& v) {
        if (_size == Capacity) {
            _items[_head] = v;
            _head = _head + 1 == Capacity ? 0 : _head + 1;
            return;
        }
        _items[Slot(_size)] = v;
        ++_size;
    }

    // Removes every element for which remove(element) is true; the others keep their order.
    template <typename Predicate>
    void RemoveIf(Predicate remove) {
        // Slots walked directly (read ahead of or at write), rather than each index turned into a slot.
        std::size_t kept = 0, read = _head, write = _head;
        for (std::size_t i = 0; i < _size; ++i, read = Next(read)) {
            if (remove(static_cast<const T&>(_items[read]))) continue;
            if (write != read) _items[write] = _items[read];
            write = Next(write);
            ++kept;
        }
        _size = kept;
    }

    // Calls f(element) for every element, oldest first, over the array's one or two stretches of them.
    template <typename Function>
    void ForEach(Function f) {
        const std::size_t first = std::min(_size, Capacity - _head);
        for (std::size_t i = 0; i < first; ++i) f(_items[_head + i]);
        for (std::size_t i = 0; i < _size - first; ++i) f(_items[i]);
    }

private:
    static std::size_t Next(std::size_t slot) { return slot + 1 == Capacity ? 0 : slot + 1; }
    std::size_t Slot(std::size_t i) const {
        const std::size_t at = _head + i;
        return at >= Capacity ? at - Capacity : at;
    }

    std::array<T, Capacity> _items{};
    std::size_t _head = 0;  // slot of the oldest element
    std::size_t _size = 0;
};

}  // namespace Halvane::Core
