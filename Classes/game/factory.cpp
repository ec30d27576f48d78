/*
 * Owns one heap-allocated builder for each registered id and makes units by asking the id's
 * builder.
 */
#include "game/factory.h"

#include "game/mlObject.h"

mlFactory::~mlFactory() {
    for (auto& entry : m_classes) {
        delete entry.second;
    }
    m_classes.clear();
}

mlObject* mlFactory::buildRaw(const std::string& id) {
    auto i = m_classes.find(id);
    ML_ASSERT(i != m_classes.end());
    return i->second->build();
}
