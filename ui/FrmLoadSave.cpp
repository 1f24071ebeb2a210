/*
 * Builds a fixed-size dialog from twip measurements and places two push buttons in it. No signals
 * are connected here, so the buttons do only what QDialog itself provides.
 */
#include "ui/FrmLoadSave.h"

#include <QPushButton>

namespace brelix {
namespace {
// Twips to logical pixels.
constexpr int Px(int twips) { return (twips + 7) / 15; }
}  // namespace

FrmLoadSave::FrmLoadSave(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      command1_(new QPushButton(QStringLiteral("确定"), this)),
      command2_(new QPushButton(QStringLiteral("取消"), this)) {
  setWindowTitle(QStringLiteral("调用配置"));
  // (twips + 7) / 15 rounds to the nearest pixel: 6735 twips gives 449 and 3585 gives 239.
  setFixedSize(Px(6735), Px(3585));
  command1_->setGeometry(Px(1260), Px(2730), Px(1455), Px(435));
  command2_->setGeometry(Px(3150), Px(2730), Px(1455), Px(435));
}

}  // namespace brelix
