#include "skin/SkinFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace brelix {

QString SkinFont::Family() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const QString& name :
         {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Zen Hei"),
          QStringLiteral("Noto Sans CJK SC")}) {
      if (families.contains(name)) return name;
    }
    for (const QString& name : QFontDatabase::families(QFontDatabase::SimplifiedChinese)) {
      return name;
    }
    return QStringLiteral("宋体");  // the font matcher picks the nearest face
  }();
  return family;
}

QFont SkinFont::AtPixelSize(int pixels, bool bold) {
  QFont font(Family());
  font.setPixelSize(pixels > 0 ? pixels : 1);
  font.setBold(bold);
  return font;
}

QString SkinFont::ValueFamily() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const QString& name : {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                QStringLiteral("WenQuanYi Zen Hei Mono")}) {
      if (families.contains(name)) return name;
    }
    return Family();
  }();
  return family;
}

QFont SkinFont::ValueFont(int pixels) {
  QFont font(ValueFamily());
  font.setPixelSize(pixels > 0 ? pixels : 1);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

}  // namespace brelix
