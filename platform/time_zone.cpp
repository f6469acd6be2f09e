/*
 * Points TZ at /etc/localtime and reloads the zone, unless TZ is already set.
 */
#include "platform/time_zone.h"

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace lumtrex {

void keep_local_time_zone()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    tzset();
}

}  // namespace lumtrex
