#pragma once

#include "link/capacityuse.h"

#include <QWidget>

// A bar of the unit's chip: each page's share of the compiled theme side by side (its own records,
// then hatched what its repeated sections added), in green up to 90 % of the chip, amber up to a full chip
// and red beyond it, with a mark at the chip's end when the theme runs past it.
class CapacityMeter : public QWidget {
    Q_OBJECT
public:
    explicit CapacityMeter(QWidget* parent = nullptr);

    void setUse(const CapacityUse& use);
    // No compile yet: an empty bar.
    void clear();
    bool hasUse() const { return m_has; }
    const CapacityUse& use() const { return m_use; }
    QColor fillColour() const;

    static QColor colourOf(CapacityUse::Level level);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CapacityUse m_use;
    bool m_has = false;
};
