#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <utility>

namespace lexo {

// An object built the first time it is asked for, by the function the holder was given, and kept
// until the holder goes. The function hands the object its collaborators by constructor as usual;
// only the moment of building moves (a part no first screen shows is built when its screen first
// does). Asking for it again while it is being built is a fault.
template <typename T> class Lazy {
public:
    using Make = std::function<std::unique_ptr<T>()>;

    explicit Lazy(Make make)
        : m_make(std::move(make))
    {
    }
    Lazy(const Lazy &) = delete;
    Lazy &operator=(const Lazy &) = delete;

    // Building counts as reading: a const holder builds too.
    [[nodiscard]] T &get() const
    {
        if (!m_value) {
            assert(!m_building && "asked for while being built");
            m_building = true;
            m_value = m_make();
            m_building = false;
        }
        return *m_value;
    }
    // Null until built; builds nothing.
    [[nodiscard]] T *ifBuilt() const { return m_value.get(); }

private:
    Make m_make;
    mutable std::unique_ptr<T> m_value;
    mutable bool m_building = false;
};

} // namespace lexo
