#pragma once
// A view mediator: Mediate(view) keeps the view and shows it; Unmediate() hides it and lets it
// go. Mediator<> is the common base. A scene-object view is held by handle, so it reads empty
// once destroyed; any other view by a non-owning pointer.
#include <type_traits>

#include "engine/scene/Object.h"
#include "game/core/Inject.h"

namespace Game::Core::UI {

template <typename T = void>
class Mediator;

template <>
class Mediator<void> : public Injection::Injectable {
public:
    virtual void Unmediate() = 0;
};

template <typename T>
class Mediator : public Mediator<void> {
public:
    using ViewHandle = std::conditional_t<std::is_base_of_v<engine::Object, T>, engine::Ref<T>, T*>;

    // Stores the view (may be null), then calls Show().
    void Mediate(T* view) {
        _view = view;
        Show();
    }
    // Calls Hide(), then empties the view.
    void Unmediate() override {
        Hide();
        _view = nullptr;
    }

protected:
    // The view, or null.
    T* View() const {
        if constexpr (std::is_pointer_v<ViewHandle>) return _view;
        else return _view.Get();
    }
    virtual void Show() = 0;
    virtual void Hide() = 0;

private:
    ViewHandle _view = nullptr;
};

}  // namespace Game::Core::UI
