#pragma once
// Key bytes kept out of the way of everything else in the process: in memory of their own
// (guard pages around it, locked so it is never written to swap, left out of core dumps),
// unreadable except while a reader holds them, and wiped when they go. The unlocked key of
// an encrypted data location lives here, and so does everything it is made from (the key
// derived from the passphrase, the recovery key).
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace qvoj {

// Makes the cryptography library ready; safe to call again. Throws std::runtime_error when it
// cannot get randomness, and then nothing may be encrypted.
void ensureCryptoReady();

// Writes zeros over the text's bytes (in a way the compiler keeps) and empties it: a
// passphrase or recovery key typed in is wiped once it has been used.
void wipe(std::string& text) noexcept;

class SecretBytes {
public:
    // `size` bytes, filled by `fill` (the only time they can be written), then put away.
    // Throws std::bad_alloc when the memory cannot be had, and whatever `fill` throws (the
    // bytes are wiped and given back either way).
    SecretBytes(std::size_t size, const std::function<void(unsigned char*)>& fill);
    ~SecretBytes();
    SecretBytes(SecretBytes&&) noexcept;
    SecretBytes& operator=(SecretBytes&&) noexcept;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;

    std::size_t size() const;

    // The bytes can be read for as long as a Reader of them lives (several at once, from any
    // thread); once the last one goes they cannot be read until the next.
    class Reader {
    public:
        explicit Reader(const SecretBytes& secret);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        const unsigned char* data() const { return data_; }

    private:
        const SecretBytes& secret_;
        const unsigned char* data_;
    };
    Reader read() const { return Reader(*this); }

private:
    struct Block;
    std::unique_ptr<Block> block_;
};

} // namespace qvoj
