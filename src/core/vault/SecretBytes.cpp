#include "core/vault/SecretBytes.h"

#include <mutex>
#include <new>
#include <sodium.h>
#include <stdexcept>

namespace qvoj {

void ensureCryptoReady() {
    if (sodium_init() < 0)
        throw std::runtime_error("the cryptography library cannot be initialised");
}

void wipe(std::string& text) noexcept {
    // The whole buffer: a shorter text may have held longer ones before.
    text.resize(text.capacity());
    sodium_memzero(text.data(), text.size());
    text.clear();
}

struct SecretBytes::Block {
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::mutex lock; // guards `readers` and the protection that follows it
    int readers = 0;

    ~Block() {
        if (bytes)
            sodium_free(bytes); // wipes them first, whatever their protection
    }
};

SecretBytes::SecretBytes(std::size_t size, const std::function<void(unsigned char*)>& fill)
    : block_(std::make_unique<Block>()) {
    ensureCryptoReady();
    void* p = sodium_malloc(size);
    if (!p)
        throw std::bad_alloc();
    block_->bytes = static_cast<unsigned char*>(p);
    block_->size = size;
    sodium_memzero(p, size);
    fill(block_->bytes);
    // Unreadable while no one reads them. Where the system refuses, the bytes are still in
    // their own locked, guarded pages: nothing is lost but this one defence.
    sodium_mprotect_noaccess(p);
}

SecretBytes::~SecretBytes() = default;
SecretBytes::SecretBytes(SecretBytes&&) noexcept = default;
SecretBytes& SecretBytes::operator=(SecretBytes&&) noexcept = default;

std::size_t SecretBytes::size() const {
    return block_->size;
}

SecretBytes::Reader::Reader(const SecretBytes& secret) : secret_(secret) {
    Block& b = *secret_.block_;
    std::lock_guard guard(b.lock);
    if (b.readers++ == 0)
        sodium_mprotect_readonly(b.bytes);
    data_ = b.bytes;
}

SecretBytes::Reader::~Reader() {
    Block& b = *secret_.block_;
    std::lock_guard guard(b.lock);
    if (--b.readers == 0)
        sodium_mprotect_noaccess(b.bytes);
}

} // namespace qvoj
