#pragma once
// ListableGUIItem<T>: the base of list rows that show one data item (a colour swatch, a log line).
// SetupItem stores the item; rows extend it to draw it.

#include "engine/core/Component.h"

namespace game {

template <class T>
class ListableGUIItem : public engine::Component {
public:
    const T& dataItem() const { return m_dataItem; }
    void SetDataItem(T item) { m_dataItem = std::move(item); }

    virtual void SetupItem(const T& item) { m_dataItem = item; }

private:
    T m_dataItem{};
};

}  // namespace game
