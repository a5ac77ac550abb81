#pragma once

#include <QCoreApplication>
#include <QString>
#include <QTranslator>

namespace quorvane::test {

// A program's embedded Russian translation, installed for a scope: the
// windows made meanwhile speak Russian, those made after it English again.
// Nothing is installed when it is not wanted, so a loop over both languages
// can make one each time round.
class RussianTranslation {
public:
    explicit RussianTranslation(const QString& program, bool wanted = true) {
        installed_ = wanted && translator_.load(QStringLiteral(":/i18n/%1_ru.qm").arg(program)) &&
                     QCoreApplication::installTranslator(&translator_);
    }
    ~RussianTranslation() {
        if (installed_) {
            QCoreApplication::removeTranslator(&translator_);
        }
    }
    RussianTranslation(const RussianTranslation&) = delete;
    RussianTranslation& operator=(const RussianTranslation&) = delete;

    bool installed() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_ = false;
};

}  // namespace quorvane::test
