#pragma once

#include <QPointer>
#include <QQmlEngine>

#include <type_traits>

namespace lexo {

// The QML side of an object the composition root owns and QML reaches as a singleton: the root (or a
// test) installs the instance before the first QML load, and every engine's `create()` returns that
// same object without taking it over. A class joins with `QML_SINGLETON` and by deriving from
// `RootOwnedSingleton<itself>`. It must not be default-constructible: Qt 6.4 registers a singleton
// that has a default constructor through that constructor and never calls `create()`, so QML
// would quietly get an instance of its own that nothing updates.
template <typename T> class RootOwnedSingleton {
public:
    // The instance QML gets from now on; null clears it (the owner's destructor need not).
    static void install(T *instance) { s_installed = instance; }
    [[nodiscard]] static T *installed() { return s_installed.data(); }

    static T *create(QQmlEngine *, QJSEngine *)
    {
        static_assert(!std::is_default_constructible_v<T>, "QML would build its own instance instead of create()'s");
        Q_ASSERT_X(s_installed, "RootOwnedSingleton", "installed before the first QML load");
        // The owner keeps it: QML must not delete it with the engine.
        QJSEngine::setObjectOwnership(s_installed.data(), QJSEngine::CppOwnership);
        return s_installed.data();
    }

protected:
    RootOwnedSingleton() = default;
    ~RootOwnedSingleton() = default;

private:
    static inline QPointer<T> s_installed;
};

// The installation of a root-owned singleton for as long as the guard lives: it installs the
// instance when made and clears it when gone. The root and the tests install through it, declared
// after the instance (so the installation ends first) and before the QML that reads it.
template <typename T> class SingletonInstallation {
public:
    explicit SingletonInstallation(T &instance) { T::install(&instance); }
    ~SingletonInstallation() { T::install(nullptr); }
    SingletonInstallation(const SingletonInstallation &) = delete;
    SingletonInstallation &operator=(const SingletonInstallation &) = delete;
};

} // namespace lexo
