#pragma once

// A 64-bit hash of a whole UTF-16 text, for tables that take the hash of a
// text as its identity (two texts with one hash are one text to them).
//
// The text is read four code units at a step. Each step is a bijection of
// the state for a given word and of the word for a given state (xor,
// multiplication by an odd number, xor-shift), so two texts of one length
// that differ in one word never share a state after it; the length starts
// the state, and a finalizer that is a bijection too mixes every bit of the
// state into every bit of the hash. A few instructions a step, inline:
// a whole pair of language files hashes each keyword once.
// Pure text logic, Qt Core only.

#include <QStringView>
#include <QtGlobal>

#include <cstring>

namespace texthash {

inline constexpr quint64 LengthFactor = 0x9e3779b97f4a7c15ull;
inline constexpr quint64 StepFactor = 0xbf58476d1ce4e5b9ull;

constexpr quint64 Step(quint64 state, quint64 word)
{
    state = (state ^ word) * StepFactor;
    return state ^ (state >> 32);
}

// The finalizer of MurmurHash3's 64-bit hash: every bit of the input
// reaches every bit of the output.
constexpr quint64 Finish(quint64 state)
{
    state ^= state >> 33;
    state *= 0xff51afd7ed558ccdull;
    state ^= state >> 33;
    state *= 0xc4ceb9fe1a85ec53ull;
    return state ^ (state >> 33);
}

} // namespace texthash

// The hash of `text` under `seed`: texts hashed under different seeds are
// hashed apart.
inline quint64 TextHash(QStringView text, quint64 seed = 0)
{
    const char16_t *at = text.utf16();
    qsizetype left = text.size();
    quint64 state = seed ^ (quint64(left) * texthash::LengthFactor);
    for (; left >= 4; left -= 4, at += 4) {
        quint64 word;
        std::memcpy(&word, at, sizeof word);
        state = texthash::Step(state, word);
    }
    if (left > 0) {
        // The last one to three units, the rest of the word 0.
        quint64 word = at[0];
        if (left > 1)
            word |= quint64(at[1]) << 16;
        if (left > 2)
            word |= quint64(at[2]) << 32;
        state = texthash::Step(state, word);
    }
    return texthash::Finish(state);
}
