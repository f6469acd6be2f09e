/*
 * Takes a screenshot through the desktop portal over D-Bus and waits in a local event loop until
 * the portal's Response signal arrives, the call fails or the timeout fires. The request's object
 * path is computed from the bus name and a random token, and it is subscribed to before the call
 * is made. Response records the code and results and then quits the loop. The call's reply either
 * reports an error or, when the portal chose another path, adds a listener there. Success loads
 * the image from the local file the portal names.
 */
#include "platform/portal_screenshot.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>

namespace lumtrex {

namespace {

const char* const kService = "org.freedesktop.portal.Desktop";
const char* const kPath = "/org/freedesktop/portal/desktop";
const char* const kInterface = "org.freedesktop.portal.Screenshot";
const char* const kRequest = "org.freedesktop.portal.Request";

// Receives the request's Response signal.
class Response : public QObject {
    Q_OBJECT
public:
    bool done = false;
    uint code = 2;
    QVariantMap results;
    QEventLoop loop;

public slots:
    void response(uint c, const QVariantMap& r)
    {
        done = true;
        code = c;
        results = r;
        loop.quit();
    }
};

bool listen(QDBusConnection& bus, const QString& path, Response& r)
{
    return bus.connect(QString::fromLatin1(kService), path, QString::fromLatin1(kRequest), QStringLiteral("Response"),
                       &r, SLOT(response(uint, QVariantMap)));
}

}  // namespace

PortalShot portal_screenshot(QDBusConnection bus, int timeout_ms)
{
    PortalShot shot;
    // Each failure path stores its reason in shot and returns a shot whose image is null.
    auto fail = [&](const QString& why) {
        shot.error = why;
        return shot;
    };
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus"));

    // The request's object path is known before the call, so its answer cannot
    // come before we listen: .../request/<our bus name without ':' and with '_'
    // for '.'>/<token>.
    const QString token = QStringLiteral("lumtrex%1").arg(QRandomGenerator::global()->generate());
    QString sender = bus.baseService();
    // For example, a base service ":1.42" loses its colon to become "1.42" and then "1_42", giving
    // .../request/1_42/lumtrex<number>.
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0).replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected = QStringLiteral("%1/request/%2/%3").arg(QLatin1String(kPath), sender, token);
    Response r;
    listen(bus, expected, r);

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Screenshot"));
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("interactive"), false);
    options.insert(QStringLiteral("modal"), true);
    // The empty first argument is the parent window identifier; handle_token makes the portal use
    // the path computed above.
    call << QString() << options;

    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &r.loop, &QEventLoop::quit);
    // The timer bounds the wait for Response, which can come long after the method call itself has
    // returned.
    timeout.start(timeout_ms);

    // The same limit applies to the method call, so a portal that never replies still ends through
    // the error branch or the timer.
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeout_ms));
    QString call_error;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &r.loop, [&](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            call_error = reply.error().message();
            r.loop.quit();
        } else if (reply.value().path() != expected) {
            // The first listener stays connected, so a Response on either path ends the wait.
            listen(bus, reply.value().path(), r);  // an older portal chose its own path
        }
    });
    // done is checked first so that an answer already handled never leaves exec waiting until the
    // timeout.
    if (!r.done)
        r.loop.exec();
    if (!call_error.isEmpty())
        return fail(call_error);
    // Without an error and without a Response, the loop was ended by the timer.
    if (!r.done)
        return fail(QStringLiteral("the screenshot portal did not answer"));
    if (r.code != 0)
        return fail(QStringLiteral("the screenshot was refused or cancelled"));
    const QUrl uri(r.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return fail(QStringLiteral("the screenshot portal gave no file"));
    shot.image = QImage(uri.toLocalFile());
    if (shot.image.isNull())
        return fail(QStringLiteral("the screenshot portal's file cannot be read"));
    return shot;
}

}  // namespace lumtrex

#include "portal_screenshot.moc"
