#pragma once
// The class registry: builds battle units by object id, so data files can name
// unit kinds by text.
#include <map>
#include <string>

#include "support/Assert.h"
#include "support/mlSinglton.h"

class mlObject;

class mlFactory : public mlSinglton<mlFactory> {
public:
    class mlClassInstanceBase {
    public:
        virtual mlObject* build() = 0;
        virtual ~mlClassInstanceBase() = default;
    };

    template <class T>
    class mlClassInstance : public mlClassInstanceBase {
    public:
        // A new default-constructed unit owned by the current frame.
        mlObject* build() override {
            T* object = new T();
            object->autorelease();
            return object;
        }
    };

    virtual ~mlFactory();

    // The first registration of an id stays in force.
    template <class T>
    void registerClass(const std::string& id) {
        if (m_classes.find(id) == m_classes.end()) {
            m_classes[id] = new mlClassInstance<T>();
        }
    }

    mlObject* buildRaw(const std::string& id);
    bool isRegistered(const std::string& id) const { return m_classes.count(id) != 0; }

private:
    std::map<std::string, mlClassInstanceBase*> m_classes;
};
