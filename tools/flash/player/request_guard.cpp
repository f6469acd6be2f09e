/*
 * Blocks and records every web request whose scheme is not the player's own, data: or blob:.
 */
#include "tools/flash/player/request_guard.h"

#include "tools/flash/player/flash_scheme.h"

namespace lumtrex {

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme();
    if (scheme == QLatin1String(kFlashScheme) || scheme == QLatin1String("data") || scheme == QLatin1String("blob"))
        return;
    blocked_.append(info.requestUrl().toString());
    info.block(true);
}

}  // namespace lumtrex
