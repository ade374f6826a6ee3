#include "Records/UpdateSignature.h"

#include <QFile>

#include <sodium.h>

namespace tavelin::UpdateSignature {

namespace {

constexpr qint64 chunkBytes = 1024 * 1024;

// Feeds the file to the state in chunks; nothing on success, else why not.
std::optional<QString> feed(const QString& path, crypto_sign_state& state,
                            const std::atomic<bool>* stop) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("could not be checked: %1").arg(file.errorString());
    }
    QByteArray chunk;
    for (;;) {
        chunk = file.read(chunkBytes);
        if (file.error() != QFileDevice::NoError) {
            return QStringLiteral("could not be checked: %1").arg(file.errorString());
        }
        if (chunk.isEmpty()) {
            return std::nullopt;
        }
        if (stop != nullptr && stop->load()) {
            return QStringLiteral("could not be checked: the check was stopped");
        }
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(chunk.constData()),
                           static_cast<unsigned long long>(chunk.size()));
    }
}

} // namespace

std::optional<QString> verify(const QString& path, const QByteArray& signature,
                              const QByteArray& publicKey, const std::atomic<bool>* stop) {
    if (sodium_init() < 0) {
        return QStringLiteral("could not be checked: the crypto library did not start");
    }
    if (publicKey.size() != publicKeyBytes) {
        return QStringLiteral("cannot be checked: this build has no publisher key");
    }
    if (signature.size() != signatureBytes) {
        return QStringLiteral("is not a signature");
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (auto problem = feed(path, state, stop)) {
        return problem;
    }
    QByteArray copy = signature; // final_verify takes a non-const pointer
    if (crypto_sign_final_verify(&state, reinterpret_cast<unsigned char*>(copy.data()),
                                 reinterpret_cast<const unsigned char*>(publicKey.constData())) !=
        0) {
        return QStringLiteral("does not verify");
    }
    return std::nullopt;
}

QByteArray sign(const QString& path, const QByteArray& secretKey) {
    if (sodium_init() < 0 || secretKey.size() != secretKeyBytes) {
        return {};
    }
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (feed(path, state, nullptr)) {
        return {};
    }
    QByteArray signature(signatureBytes, '\0');
    if (crypto_sign_final_create(
            &state, reinterpret_cast<unsigned char*>(signature.data()), nullptr,
            reinterpret_cast<const unsigned char*>(secretKey.constData())) != 0) {
        return {};
    }
    return signature;
}

} // namespace tavelin::UpdateSignature
