package Excluded is
end Excluded;
