#pragma once
// The flat header of the column lists of the columns dialog and of the
// preferences page "Table Columns": the standard section with its edge lines
// kept, filled light grey, the text in black.

#include <QHeaderView>

class DialogHelperListHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit DialogHelperListHeader(Qt::Orientation orientation, QWidget* parent = nullptr);

    static constexpr QRgb FillColor = 0xFFF1F1F1;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};
