#pragma once
// The player's integer balances by kind. Changes marked persistent are written to
// the key-value store at once, under "score" followed by the kind. Balances
// saturate at the limits of int.
#include <map>

#include "support/mlSinglton.h"

enum MoneyKind {
    kMoneyBattle = 0,
    kMoneyCrystals = 1,
    kMoneyHealth = 2,
};

class ScoreCounter : public mlSinglton<ScoreCounter> {
public:
    ScoreCounter();
    virtual ~ScoreCounter() = default;

    virtual void change(int kind, int delta, bool persist);
    virtual void addMoney(int kind, int amount, bool persist);
    virtual void subMoney(int kind, int amount, bool persist);
    virtual void setMoney(int kind, int value, bool persist);
    virtual int getMoney(int kind) const;

private:
    void changeWide(int kind, long long delta, bool persist);

    std::map<int, int> m_scores;
};
