#pragma once
// The modal card describing a tower kind: picture, name, description and three
// rating bars. The battle scene shows and hides it through IDialog.
#include <array>
#include <functional>
#include <string>

#include "engine/scene/Node.h"

// Whatever dialog the battle scene shows over its field.
class IDialog {
public:
    virtual ~IDialog() = default;
    virtual void appearance() = 0;
    virtual void disappearance() = 0;
    virtual bool isRunning() const = 0;
};

class TowerInfo : public eng::Node, public IDialog {
public:
    struct Def {
        struct param {
            std::string name;  // the label shown
            float value = 0.f;
            float max = 0.f;  // every caller passes 10
        };
        std::string text;
        std::string title;
        std::string image;            // a sprite-frame name
        std::array<param, 3> params;  // shown top to bottom
    };
    using Callback = std::function<void(TowerInfo* sender)>;

    // At scale 0 until appearance().
    static TowerInfo* create(const Def& def, bool showParams);
    virtual bool initWithDef(const Def& def, bool showParams);

    void appearance() override;
    // Shrinks the card, then reports it closed and removes it; a second call
    // while it closes does nothing.
    void disappearance() override;
    // True from appearance() until disappearance().
    bool isRunning() const override { return m_running; }

    virtual void close(eng::Node* sender);
    virtual void didClosed();
    virtual void setCallbackOnClosed(Callback callback) { m_callbackOnClosed = std::move(callback); }

    // A rating bar whose segments rise one after another.
    static eng::Node* createIndicator(const Def::param& param);

protected:
    TowerInfo() = default;

private:
    Callback m_callbackOnClosed;
    bool m_running = false;
    bool m_closing = false;
};
