#pragma once

#include <cstddef>
#include <utility>

// Whether taking the element at `from` out of a list of `count` elements and putting it in
// front of the element at `to` (or at the end when `to` is `count`) changes the order. In front
// of itself, or of the element right behind it, it stays where it is; so does the last one moved
// to the end. Drag and drop asks so, because a row dropped back on its own place must not
// count as an edit.
inline bool movesInFront(int from, int to, int count)
{
    return from >= 0 && from < count && to >= 0 && to <= count && to != from && to != from + 1;
}

// The rule every move of a set's parts follows: a move that leaves the order as it is marks
// nothing, while any other, even one naming an unknown element, marks the set modified as every
// edit does. Returns whether the caller is to move: both places are known and the order changes.
template<typename Mark> bool marksMove(int from, int to, int count, Mark markModified)
{
    if (from >= 0 && to >= 0 && !movesInFront(from, to, count))
        return false;
    markModified();
    return from >= 0 && to >= 0;
}

// Takes the element at `from` out and puts it in front of the one that stood at `to` (or at the
// end for `to` equal to the list's size). Both indexes must be valid.
template<typename List> void moveInFront(List &list, int from, int to)
{
    auto moved = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + (to > from ? to - 1 : to), std::move(moved));
}
