#pragma once
// Dealing board and item kinds from short fixed decks: a deck is reshuffled in place whenever it has
// been dealt through, so over one deck the mix of kinds is exactly the deck's mix.
#include <cstdlib>
#include <utility>
#include <vector>

// For each position i from 1 to n - 1, swap it with the one at lrand48() mod (i + 1).
template <class T>
void shuffleDeck(std::vector<T>& deck) {
    for (std::size_t i = 1; i < deck.size(); ++i) {
        const long r = lrand48();
        std::swap(deck[i], deck[static_cast<std::size_t>(r % static_cast<long>(i + 1))]);
    }
}

// The card at the cursor, reshuffling first when the cursor has run past the end.
template <class T>
T dealFromDeck(std::vector<T>& deck, int& cursor) {
    if (cursor >= static_cast<int>(deck.size())) {
        cursor = 0;
        shuffleDeck(deck);
    }
    T card = deck[static_cast<std::size_t>(cursor)];
    ++cursor;
    return card;
}
