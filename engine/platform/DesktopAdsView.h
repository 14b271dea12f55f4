#pragma once
// Draws the desktop ads over everything: the full-screen ad card (an "Ad" badge, the network,
// a countdown with a progress bar, and a close button once the ad lets it appear) and the
// banner strip. The card's backdrop takes every touch, so the game below gets none while an
// ad shows. It reads the state of a DesktopAds each frame (late, after the ads have been
// pumped) and sends the taps back to it; Escape (the back button) closes a card whose close
// button shows. It lives on an object that survives scene loads.
#include <cstdint>

#include "engine/scene/Behaviour.h"

namespace engine {

class DesktopAds;
class GameObject;
class Image;
class Text;

class DesktopAdsView final : public Behaviour {
public:
    // The ads it shows; must outlive the view (the platform system owns both).
    DesktopAds* Ads = nullptr;

    // Builds the view on a new object that survives scene loads.
    static DesktopAdsView* Create(DesktopAds& ads);

    // For tests: the pieces the player sees.
    bool CardShown() const;
    bool CloseShown() const;
    bool BannerShown() const;
    const Text* CountdownText() const { return countdown; }
    GameObject* CloseButton() const { return closeButton; }
    GameObject* CardPanel() const { return panel; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Build();
    void Sync();

    GameObject* card = nullptr;
    GameObject* panel = nullptr;
    GameObject* closeButton = nullptr;
    GameObject* banner = nullptr;
    Image* bannerImage = nullptr;
    Image* progress = nullptr;
    Text* title = nullptr;
    Text* body = nullptr;
    Text* countdown = nullptr;
    Text* closeHint = nullptr;
    Text* bannerText = nullptr;
    int shownSeconds = -1;
    int shownFormat = -1;
    bool shownGranted = false;
};

}  // namespace engine
