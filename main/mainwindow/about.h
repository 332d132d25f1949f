#pragma once
// The info box: product, version and licence. At start it stands as the splash window.
#include <QWidget>

class about : public QWidget {
    Q_OBJECT
public:
    explicit about(QWidget* parent = nullptr);
};
