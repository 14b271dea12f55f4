#pragma once
// Base of a scene behaviour type with one globally reachable instance:
//   class LevelController : public Singleton<LevelController> { ... };
//   LevelController::Instance()->...
// The first object of the type registers itself when it is created; a later one destroys its
// whole scene object (silently) and stays unregistered. Reading Instance before any object was
// created finds the first one on an active object in the loaded scenes. The registration is a
// handle, so it reads empty once its object is destroyed (for example by a scene load), and the
// objects of the next scene register themselves.
// A derived class that overrides Awake or OnDestroy must call Singleton<T>::Awake / OnDestroy;
// after Singleton<T>::Awake(), IsDestroyed() tells that this object was a duplicate and is gone.
#include "engine/scene/Behaviour.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

template <typename T>
class Singleton : public engine::Behaviour {
public:
    // The registered instance. When there is none, searches the loaded scenes for a T on an active
    // object and registers the first found. Null when there is none; never creates one.
    static T* Instance() {
        if (!mInstance) {
            if (T* found = engine::FindObjectOfType<T>()) mInstance = found;
        }
        return mInstance.Get();
    }
    // Replaces the registration (null empties it).
    static void SetInstance(T* instance) { mInstance = instance; }
    // True when an instance is registered; performs no search.
    static bool HasInstance() { return static_cast<bool>(mInstance); }

    // Empties the registration when it names this object; destroys nothing.
    void Destroy() {
        if (mInstance.RawIndex() == HandleIndex() && mInstance.RawGeneration() == HandleGeneration())
            mInstance.Reset();
    }
    // The engine's Destroy, which the member above would otherwise hide inside derived classes.
    static void Destroy(engine::GameObject* object) { engine::Destroy(object); }
    static void Destroy(engine::Behaviour* behaviour) { engine::Destroy(behaviour); }
    static void Destroy(engine::GameObject* object, float delaySeconds) { engine::Destroy(object, delaySeconds); }

protected:
    Singleton() = default;

    void Awake() override {
        T* self = static_cast<T*>(this);
        T* registered = mInstance.Get();
        if (registered && registered != self) {
            engine::Destroy(&gameObject());
            return;
        }
        mInstance = self;
    }

    void OnDestroy() override { Destroy(); }

private:
    // Non-owning: the scene owns the object.
    inline static engine::Ref<T> mInstance;
};
