#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <optional>

namespace tavelin::UpdateSignature {

/// An update archive is signed by its publisher with Ed25519 over the SHA-512 of the file
/// (Ed25519ph, libsodium's multi-part signature), so that a file of any size is checked
/// without holding it in memory. The detached signature is its 64 raw bytes.
inline constexpr qsizetype signatureBytes = 64;
inline constexpr qsizetype publicKeyBytes = 32;
inline constexpr qsizetype secretKeyBytes = 64;

/// Nothing when `signature` is the publisher's signature of the file; otherwise why not
/// ("does not verify", "could not be read: ..."). Between two chunks it gives up when `stop`
/// (if given) has been set.
std::optional<QString> verify(const QString& path, const QByteArray& signature,
                              const QByteArray& publicKey, const std::atomic<bool>* stop = nullptr);

/// The signature of the file with a secret key, for the release tooling; empty on failure.
QByteArray sign(const QString& path, const QByteArray& secretKey);

} // namespace tavelin::UpdateSignature
