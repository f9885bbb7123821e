#pragma once

// Reads a fuzzer's bytes front to back; past the end every read gives zeros,
// so each input decodes to some case.

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

class FuzzInput
{
public:
    FuzzInput(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}

    quint8 Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    quint16 Word() { return quint16(Byte() | (Byte() << 8)); }
    quint32 Long() { return quint32(Word()) | (quint32(Word()) << 16); }

    size_t Left() const { return m_size - std::min(m_at, m_size); }
    const uint8_t *Rest() const { return m_data + std::min(m_at, m_size); }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// A finding: say what differed and stop, so that the fuzzer keeps the input.
#define FUZZ_CHECK(condition, ...)                                                        \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::fprintf(stderr, "check failed: %s\n", #condition);                       \
            std::fprintf(stderr, __VA_ARGS__);                                            \
            std::fprintf(stderr, "\n");                                                   \
            std::abort();                                                                 \
        }                                                                                 \
    } while (false)
