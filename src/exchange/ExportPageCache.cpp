#include "exchange/ExportPageCache.h"

#include "platform/db/Connection.h"

namespace {

// A setting read or changed without touching the connection's last error: the
// guard ends after the run's own statements, whose error is the one to keep.
QVariant pragma(db::Connection &cnn, const QString &sql)
{
    const ErrorInfo before = cnn.lastError();
    const QVariant value = cnn.scalar(sql);
    cnn.setError(before);
    return value;
}

} // namespace

ExportPageCache::ExportPageCache(db::Connection &cnn)
    : m_cnn(cnn)
{
    if (!m_cnn.isOpen())
        return;
    m_before = pragma(m_cnn, QStringLiteral("PRAGMA main.cache_size"));
    // A negative size counts KiB, whatever the page size.
    if (m_before.isValid())
        pragma(m_cnn, QStringLiteral("PRAGMA main.cache_size = %1").arg(-BoundKiB));
}

ExportPageCache::~ExportPageCache()
{
    if (m_before.isValid() && m_cnn.isOpen())
        pragma(m_cnn, QStringLiteral("PRAGMA main.cache_size = %1").arg(m_before.toLongLong()));
}
