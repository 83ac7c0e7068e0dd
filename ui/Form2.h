#pragma once

#include <memory>

#include <QWidget>

namespace Ui {
class Form2;
}

// The help window: the help page under the logo and the banner, with a Back
// picture that puts the window away.
class Form2 : public QWidget
{
    Q_OBJECT

public:
    explicit Form2(QWidget *parent = nullptr);
    ~Form2() override;

    // Back: hides the window, which stays loaded for the next Help. Escape
    // does the same.
    void Image4_Click();

private:
    std::unique_ptr<Ui::Form2> m_ui;
};
