// Keeps the player off the network: every request whose scheme is not the
// player's own (or an in-page data: or blob: URL) is blocked and remembered.
#pragma once

#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

namespace lumtrex {

class RequestGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    const QStringList& blocked() const { return blocked_; }

private:
    QStringList blocked_;
};

}  // namespace lumtrex
