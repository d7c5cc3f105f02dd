/*
 * Keeps a process-wide, mutex-guarded map from increasing ids, starting at 1, to closing
 * functions; add and remove edit the map, and closeAll calls every closer in it.
 */
#include "db/SideConnections.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Registry {
    QMutex mutex;
    QMap<int, SideConnections::Closer> closers;
    int next = 1;
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

int SideConnections::add(Closer closer) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    const int id = r.next++;
    r.closers.insert(id, std::move(closer));
    return id;
}

void SideConnections::remove(int id) {
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    r.closers.remove(id);
}

void SideConnections::closeAll() {
    QList<Closer> closers;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        // The closers are copied here and called after the lock is released, so a closer may
        // itself call add or remove without deadlocking.
        closers = r.closers.values();
    }
    for (const Closer& close : closers)
        close();
}
