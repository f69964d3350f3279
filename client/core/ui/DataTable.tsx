import type { ReactNode } from "react";
import { Spinner } from "./Spinner";

export interface Column<T> {
  key: string;
  header: ReactNode;
  render?: (row: T, index: number) => ReactNode;
  align?: "left" | "right" | "center";
  width?: string;
}

export interface DataTableProps<T> {
  columns: Column<T>[];
  rows: T[];
  rowKey: (row: T, index: number) => string;
  loading?: boolean;
  loadingText?: ReactNode;
  emptyText?: ReactNode;
  caption?: ReactNode;
  onRowClick?: (row: T) => void;
  // Marks rows that look different (an inactive entry dimmed, say).
  rowClassName?: (row: T) => string | undefined;
  // Rows of totals under the data, e.g. a <tr> per sum.
  footer?: ReactNode;
}

export function DataTable<T>({
  columns,
  rows,
  rowKey,
  loading = false,
  loadingText = "লোড হচ্ছে...",
  emptyText = "কোনো তথ্য পাওয়া যায়নি / No records found",
  caption,
  onRowClick,
  rowClassName,
  footer,
}: DataTableProps<T>) {
  return (
    <div className="vh-table-wrap">
      <table className="vh-table" aria-busy={loading || undefined}>
        {caption ? <caption>{caption}</caption> : null}
        <thead>
          <tr>
            {columns.map((c) => (
              <th key={c.key} scope="col" style={{ textAlign: c.align ?? "left", width: c.width }}>
                {c.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {loading ? (
            <tr>
              <td className="vh-table-state" colSpan={columns.length}>
                <Spinner label={typeof loadingText === "string" ? loadingText : undefined} />
                {typeof loadingText === "string" ? null : loadingText}
              </td>
            </tr>
          ) : rows.length === 0 ? (
            <tr>
              <td className="vh-table-state" colSpan={columns.length}>
                {emptyText}
              </td>
            </tr>
          ) : (
            rows.map((row, i) => (
              <tr
                key={rowKey(row, i)}
                className={[onRowClick ? "vh-row-clickable" : "", rowClassName?.(row) ?? ""].filter(Boolean).join(" ") || undefined}
                onClick={onRowClick ? () => onRowClick(row) : undefined}
              >
                {columns.map((c) => (
                  <td key={c.key} style={{ textAlign: c.align ?? "left" }}>
                    {c.render ? c.render(row, i) : String((row as Record<string, unknown>)[c.key] ?? "—")}
                  </td>
                ))}
              </tr>
            ))
          )}
        </tbody>
        {footer && !loading && rows.length > 0 ? <tfoot>{footer}</tfoot> : null}
      </table>
    </div>
  );
}
