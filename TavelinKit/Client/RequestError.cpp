#include "Client/RequestError.h"

namespace tavelin {

QString RequestError::description() const {
    if (const auto* c = std::get_if<ClientError>(&value_)) {
        return message(*c);
    }
    if (const auto* t = std::get_if<TransportError>(&value_)) {
        return t->message();
    }
    return QStringLiteral("The operation was cancelled.");
}

QString RequestError::name() const {
    if (const auto* c = std::get_if<ClientError>(&value_)) {
        return tavelin::name(*c);
    }
    if (const auto* t = std::get_if<TransportError>(&value_)) {
        return t->name();
    }
    return QStringLiteral("cancelled");
}

} // namespace tavelin
