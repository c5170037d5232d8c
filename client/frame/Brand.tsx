// The Pelmar mark: a drawn logo, no image file needed.
export function BrandMark({ size = 28 }: { size?: number }) {
  return (
    <svg width={size} height={size} viewBox="0 0 32 32" aria-hidden="true" className="brand-mark">
      <rect width="32" height="32" rx="8" fill="#1f4e79" />
      <path d="M10 24V8h7.2a5.2 5.2 0 0 1 0 10.4H10" fill="none" stroke="#fff" strokeWidth="3" strokeLinejoin="round" />
    </svg>
  );
}

export function BrandHeader() {
  return (
    <div className="brand-header">
      <BrandMark size={24} />
      <span className="brand-header__word">PELMAR</span>
    </div>
  );
}
